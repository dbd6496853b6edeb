/*
 * Works out the title from the path's text alone, so the executable need not exist.
 */
#include "setup/application_title.h"

#include <QFileInfo>

namespace qb::setup {

QString applicationTitle(const QString& executablePath) {
    // Only the last extension is dropped: "my.setup.exe" gives "My.setup".
    const QString name = QFileInfo(executablePath).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

} // namespace qb::setup
