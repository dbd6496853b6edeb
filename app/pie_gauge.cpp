#include "app/pie_gauge.h"

#include <QPainter>
#include <algorithm>

namespace qb::app {

PieGauge::PieGauge(QWidget* parent) : QWidget(parent) {}

void PieGauge::setProgress(int position) {
    const int clamped = std::clamp(position, 0, 100);
    if (clamped == progress_) {
        return;
    }
    progress_ = clamped;
    if (isVisible()) {
        repaint();
    }
}

void PieGauge::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pie = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(pie);
    painter.setBrush(QColor(0, 255, 0));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock; the pie fills
    // clockwise from twelve o'clock.
    painter.drawPie(pie, 90 * 16, -progress_ * 360 * 16 / 100);
    painter.setPen(Qt::red);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(progress_) + QLatin1Char('%'));
}

} // namespace qb::app
