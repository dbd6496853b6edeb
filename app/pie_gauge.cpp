#include "app/pie_gauge.h"

#include <QFontMetricsF>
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
    painter.setFont(percentFont(painter.font(), pie.width() / 2));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(progress_) + QLatin1Char('%'));
}

QFont PieGauge::percentFont(QFont font, qreal radius) {
    // The widest text, "100%", centred, has its corners two pixels inside the circle (hinting
    // may draw a figure a pixel wider than measured). Every percentage is written in that size,
    // so the text does not jump as the gauge climbs.
    constexpr int kLargest = 10;
    constexpr int kSmallest = 6;
    font.setBold(true);
    for (int size = kLargest; size >= kSmallest; --size) {
        font.setPixelSize(size);
        const QRectF text = QFontMetricsF(font).tightBoundingRect(QStringLiteral("100%"));
        const qreal halfWidth = text.width() / 2 + 2;
        const qreal halfHeight = text.height() / 2 + 2;
        if (halfWidth * halfWidth + halfHeight * halfHeight <= radius * radius) {
            break;
        }
    }
    return font;
}

} // namespace qb::app
