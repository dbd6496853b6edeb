/*
 * Turns the choices of the installer window into desktop entries and then ends the program.
 * FinishInstallation works out the target once and passes it to CreateShortcut for each ticked
 * place. The place decides the folder: two come from the user's directory settings, while the
 * start menu's comes from ReadProgramsFolder, which may create it first.
 */
#include "setup/shortcuts.h"

#include "setup/desktop_entry.h"
#include "setup/seams.h"
#include "setup/user_dirs.h"

#include <QDir>
#include <QFileInfo>

namespace qb::setup {

namespace {

QString placeFolder(ShortcutPlace place, const QString& folder) {
    switch (place) {
    case spDesktop:
        return userDir(QStringLiteral("XDG_DESKTOP_DIR"));
    case spQuickLaunch:
        return userDir(QStringLiteral("XDG_QUICKLAUNCH_DIR"));
    case spFolder:
        return folder;
    }
    return {};
}

// Creates `folder` and any missing parents with access for the owner only, as the XDG rules ask
// of folders made below the user's base folders.
bool makeUserFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // Parents come first because mkdir makes one level only. The recursion ends at an existing
    // folder, or at the root, which is its own parent.
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !makeUserFolder(parent))
        return false;
    // The second test accepts a folder that something else created after the check above, in which
    // case mkdir fails although the folder is there.
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

void reportInstalled(QWidget* parent) {
    showMessageBox(parent, MessageKind::Information, QString::fromUtf8(kInstalledMessage));
}

} // namespace

QString shortcutTarget(const QString& installFolder) {
    // For example, "/home/u/Quillbrook/" gives "/home/u/Quillbrook/quillbrook".
    return QDir::cleanPath(QDir(installFolder).absoluteFilePath(QStringLiteral("quillbrook")));
}

QString CreateShortcut(const QString& target, ShortcutPlace place, const QString& folder,
                       const QString& description) {
    const QString placePath = placeFolder(place, folder);
    // Unlike the applications folder, a desktop or quick launch folder is never created here.
    if (placePath.isEmpty() || !QFileInfo(placePath).isDir())
        return {};
    const QString path = QDir(placePath).filePath(QString::fromUtf8(kShortcutFileName));
    writeDesktopEntry(path, target, description);
    return path;
}

QString ReadProgramsFolder() {
    const QString data = dataHome();
    if (data.isEmpty())
        return {};
    const QString folder = data + QStringLiteral("/applications");
    if (!makeUserFolder(folder))
        return {};
    return folder;
}

void FinishInstallation(QWidget* parent, const InstallChoices& choices) {
    const QString target = shortcutTarget(choices.installFolder);
    const QString description = QStringLiteral("Description");
    if (choices.quickLaunch) {
        CreateShortcut(target, spQuickLaunch, QString(), description);
        reportInstalled(parent);
    }
    if (choices.desktop) {
        CreateShortcut(target, spDesktop, QString(), description);
        reportInstalled(parent);
    }
    // An empty result of ReadProgramsFolder makes CreateShortcut return empty too, so no message
    // appears.
    if (choices.startMenu &&
        !CreateShortcut(target, spFolder, ReadProgramsFolder(), description).isEmpty())
        reportInstalled(parent);
    endProgram(0);
}

} // namespace qb::setup
