#pragma once

#include <QString>

namespace qb::setup {

// The application's title as the installer shows it in message boxes: the executable's file
// name without its extension, its first letter in upper case and every later letter in lower
// case ("setup" gives "Setup").
QString applicationTitle(const QString& executablePath);

} // namespace qb::setup
