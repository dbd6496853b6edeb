#pragma once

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
// Shown after each shortcut, spelled as the installer always has.
inline constexpr char kInstalledMessage[] = "Quillbrook successfully installed!";

// The installed program that shortcuts start: the `quillbrook` executable in the installation
// folder, as an absolute path (a relative folder counts from the current directory).
QString shortcutTarget(const QString& installFolder);

// Writes the shortcut that starts `target`, with `description` as its comment, into the folder
// of `place`: XDG_DESKTOP_DIR or XDG_QUICKLAUNCH_DIR of user-dirs.dirs, or `folder` for
// spFolder (ignored otherwise). Returns the path of the entry, or an empty text when the folder
// is unknown or missing and nothing was written. A failed write is not reported.
QString CreateShortcut(const QString& target, ShortcutPlace place, const QString& folder,
                       const QString& description);

// The user's applications menu folder, $XDG_DATA_HOME/applications, created when missing as
// other programs do on first install; empty when it is unknown or cannot be created.
QString ReadProgramsFolder();

// The installer's last step: writes the ticked shortcuts in the order quick launch, desktop,
// start menu and reports each with kInstalledMessage (for quick launch and desktop even when no
// entry was written, for the start menu only when one was), then ends the program with exit
// code 0.
void FinishInstallation(QWidget* parent, const InstallChoices& choices);

} // namespace qb::setup
