#pragma once

#include "setup/desktop_entry.h"

#include <QString>

class QWidget;

namespace qb::setup {

// Where a shortcut goes: the desktop, the quick launch folder, or a folder the caller names.
enum ShortcutPlace { spDesktop, spQuickLaunch, spFolder };

// The shortcut choices of the installer window at the moment Continue is pressed.
struct InstallChoices {
    QString installFolder;
    bool quickLaunch = false;
    bool desktop = false;
    bool startMenu = false;
};

// Every shortcut is a desktop entry of this name.
inline constexpr char kShortcutFileName[] = "Quillbrook.desktop";
// The comment of every entry, the one of the packaged menu entry.
inline constexpr char kShortcutComment[] =
    "Clean web pages kept as files: trim style sheets, tags and advertising blocks";
// The program's icon, which the distribution folder holds and the copy brings along.
inline constexpr char kIconFileName[] = "quillbrook.svg";
// The icon theme name of the packaged program, for an installation without its icon file.
inline constexpr char kIconThemeName[] = "quillbrook";

// What became of one shortcut: the entry written, or why none was.
struct ShortcutOutcome {
    QString entry; // the path of the entry; empty when none was written
    QString why;   // when none was: the reason, a phrase for the closing message
};

// The installed program that shortcuts start: the `quillbrook` executable in the installation
// folder, as an absolute path (a relative folder counts from the current directory).
QString shortcutTarget(const QString& installFolder);

// The icon of the shortcuts: the icon file in the installation folder, as an absolute path, when
// it is there; else kIconThemeName.
QString shortcutIcon(const QString& installFolder);

// Writes the shortcut with `fields` into the folder of `place`: the desktop folder (desktopDir())
// or XDG_QUICKLAUNCH_DIR of user-dirs.dirs, or `folder` for spFolder (ignored otherwise). When
// the folder is unknown or missing, or the entry cannot be written, nothing is left and the
// outcome says why.
ShortcutOutcome CreateShortcut(const LauncherFields& fields, ShortcutPlace place,
                               const QString& folder);

// The user's applications menu folder, $XDG_DATA_HOME/applications, created when missing as
// other programs do on first install; empty when it is unknown or cannot be created.
QString ReadProgramsFolder();

// The installer's last step: writes the ticked shortcuts in the order of their boxes on screen
// (desktop, quick launch, start menu), then shows one closing message that names the
// installation folder, the shortcuts made and those not made with why (or that none were
// asked for), and ends the program with exit code 0.
void FinishInstallation(QWidget* parent, const InstallChoices& choices);

} // namespace qb::setup
