/*
 * Turns the user's shortcut choices into desktop entries, reports the result and ends the
 * installer. FinishInstallation builds one set of launcher fields and uses it for each ticked
 * place. An attempt comes back as a ShortcutOutcome, where an empty `entry` means failure, so one
 * failed shortcut does not stop the others. Only the applications menu folder is created on
 * demand; the desktop and quick launch folders must already exist. The program files have to be in
 * the installation folder beforehand, because the icon is looked up there.
 */
#include "setup/shortcuts.h"

#include "setup/desktop_entry.h"
#include "setup/seams.h"
#include "setup/user_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qb::setup {

// The context of this file's texts in the installer's translation.
struct ShortcutTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::setup::ShortcutTexts)
};

namespace {

// The folder of `place`, or empty with `why` set when it is not known.
QString placeFolder(ShortcutPlace place, const QString& folder, QString& why) {
    QString found;
    switch (place) {
    case spDesktop:
        found = desktopDir();
        // `why` is set even when the folder is found, so callers must test the returned path and
        // not the reason.
        why = ShortcutTexts::tr("no home folder is set");
        break;
    case spQuickLaunch:
        found = userDir(QStringLiteral("XDG_QUICKLAUNCH_DIR"));
        why = ShortcutTexts::tr("no Quick Launch folder is set");
        break;
    case spFolder:
        found = folder;
        why = ShortcutTexts::tr("no folder is known for it");
        break;
    }
    return found;
}

// Creates `folder` and any missing parents with access for the owner only, as the XDG rules ask
// of folders made below the user's base folders.
bool makeUserFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // The parent is made first, by recursion: with only /home/u present, .local, then share, then
    // applications are created. A path that is its own parent is the root, where the recursion has
    // to end.
    if (parent == info.absoluteFilePath() || !makeUserFolder(parent))
        return false;
    // mkdir also fails when another program has made the folder since the check above, so a folder
    // that exists by now counts as success.
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

QString applicationsFolder(const QString& data) {
    return data + QStringLiteral("/applications");
}

ShortcutOutcome menuShortcut(const LauncherFields& fields) {
    const QString folder = ReadProgramsFolder();
    if (!folder.isEmpty())
        return CreateShortcut(fields, spFolder, folder);
    // ReadProgramsFolder gives the same empty result for two causes. Asking for the data folder
    // again tells them apart: no base folder at all, or one in which the applications folder could
    // not be made.
    const QString data = dataHome();
    if (data.isEmpty())
        return {{}, ShortcutTexts::tr("no home folder is set")};
    return {{},
            ShortcutTexts::tr("the folder %1 could not be made")
                .arg(QDir::toNativeSeparators(applicationsFolder(data)))};
}

// The closing message's report of the shortcuts: `made` and `notMade` (each "place (why)") as
// lines, or that none were asked for.
QString shortcutReport(const QStringList& made, const QStringList& notMade) {
    if (made.isEmpty() && notMade.isEmpty())
        return ShortcutTexts::tr("No shortcuts were asked for.");
    QStringList lines;
    if (!made.isEmpty())
        lines.append(ShortcutTexts::tr("Shortcuts made: %1.").arg(made.join(QStringLiteral(", "))));
    if (!notMade.isEmpty())
        lines.append(ShortcutTexts::tr("Not made: %1.").arg(notMade.join(QStringLiteral("; "))));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString shortcutTarget(const QString& installFolder) {
    // cleanPath works on the text alone, so the executable need not exist: "/opt/a/../b/" gives
    // "/opt/b/quillbrook".
    return QDir::cleanPath(QDir(installFolder).absoluteFilePath(QStringLiteral("quillbrook")));
}

QString shortcutIcon(const QString& installFolder) {
    const QFileInfo icon(QDir(installFolder).absoluteFilePath(QString::fromUtf8(kIconFileName)));
    // Checked at the time of the call: the entry gets either an absolute file path or a bare theme
    // name, never the path of an icon that is absent.
    if (!icon.isFile())
        return QString::fromUtf8(kIconThemeName);
    return QDir::cleanPath(icon.absoluteFilePath());
}

ShortcutOutcome CreateShortcut(const LauncherFields& fields, ShortcutPlace place,
                               const QString& folder) {
    QString why;
    const QString placePath = placeFolder(place, folder, why);
    if (placePath.isEmpty())
        return {{}, why};
    if (!QFileInfo(placePath).isDir())
        return {{},
                ShortcutTexts::tr("the folder %1 does not exist")
                    .arg(QDir::toNativeSeparators(placePath))};
    const QString path = QDir(placePath).filePath(QString::fromUtf8(kShortcutFileName));
    if (!writeDesktopEntry(path, fields)) {
        // A failed write may leave part of an entry behind, which the desktop would still list.
        QFile::remove(path);
        return {{},
                ShortcutTexts::tr("%1 could not be written").arg(QDir::toNativeSeparators(path))};
    }
    return {path, {}};
}

QString ReadProgramsFolder() {
    const QString data = dataHome();
    if (data.isEmpty())
        return {};
    const QString folder = applicationsFolder(data);
    if (!makeUserFolder(folder))
        return {};
    return folder;
}

void FinishInstallation(QWidget* parent, const InstallChoices& choices) {
    const LauncherFields fields{shortcutTarget(choices.installFolder),
                                QString::fromUtf8(kShortcutComment),
                                shortcutIcon(choices.installFolder)};
    QStringList made;
    QStringList notMade;
    // Sorts each outcome into one of the two lists, in the order of the calls below, which is thus
    // the order in the closing message.
    const auto report = [&made, &notMade](const QString& name, const ShortcutOutcome& outcome) {
        // Both values go in through one arg call, so a "%1" or "%2" inside the reason, which can
        // quote a folder's path, is not taken for a placeholder.
        if (outcome.entry.isEmpty())
            notMade.append(ShortcutTexts::tr("%1 (%2)").arg(name, outcome.why));
        else
            made.append(name);
    };
    if (choices.desktop)
        report(ShortcutTexts::tr("the desktop"), CreateShortcut(fields, spDesktop, QString()));
    if (choices.quickLaunch)
        report(ShortcutTexts::tr("the Quick Launch bar"),
               CreateShortcut(fields, spQuickLaunch, QString()));
    if (choices.startMenu)
        report(ShortcutTexts::tr("the applications menu"), menuShortcut(fields));
    const QString folder =
        QDir::toNativeSeparators(QDir::cleanPath(QDir(choices.installFolder).absolutePath()));
    // The folder is filled in before the report is appended, so percent signs in the report stay
    // as they are.
    showMessageBox(parent, MessageKind::Information,
                   ShortcutTexts::tr("Quillbrook was installed in %1.\n").arg(folder) +
                       shortcutReport(made, notMade));
    // Comes after the message box, which returns only when the user has closed it.
    endProgram(0);
}

} // namespace qb::setup
