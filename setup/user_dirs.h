#pragma once

#include <QByteArray>
#include <QString>

namespace qb::setup {

// The user's base folders as the XDG Base Directory rules give them: the variable when it holds
// an absolute path, else the default below $HOME; empty when neither is known.
QString configHome(); // XDG_CONFIG_HOME, default $HOME/.config
QString dataHome();   // XDG_DATA_HOME, default $HOME/.local/share

// The folder that the line `key="..."` of a user-dirs.dirs text names, with a leading "$HOME"
// replaced by `home` and trailing slashes dropped. The value is read as the shell reads a double
// quoted word (a backslash before $ ` " or \ takes it literally) and must start with "$HOME" or
// "/". Empty when no valid line has the key; the last valid line wins.
QString userDirFromText(const QByteArray& text, const QString& key, const QString& home);

// The folder `key` (e.g. "XDG_DESKTOP_DIR") names in user-dirs.dirs of the user's configuration
// folder; empty when the file, the key or the home folder is missing.
QString userDir(const QString& key);

// The user's desktop folder: XDG_DESKTOP_DIR of user-dirs.dirs, else its default $HOME/Desktop
// (the file or the key missing, as on a system without xdg-user-dirs); empty without a home.
QString desktopDir();

} // namespace qb::setup
