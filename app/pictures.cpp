/*
 * Paints text into a square pixmap and returns it as an icon.
 */
#include "app/pictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qb::app {

QIcon symbolPicture(const QString& symbol, const QColor& color, int size) {
    QPixmap picture(size, size);
    // A new pixmap starts with undefined pixels.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    // Size 24 gives 18-pixel type, leaving a margin.
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(picture.rect(), Qt::AlignCenter, symbol);
    // Painting must end before the icon shares the pixmap.
    painter.end();
    return QIcon(picture);
}

} // namespace qb::app
