#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace qb::app {

// The small pictures of the picture buttons: one symbol drawn in `color` on a clear ground.
QIcon symbolPicture(const QString& symbol, const QColor& color, int size = 24);

} // namespace qb::app
