#pragma once

#include <QString>

namespace qb::setup {

// A text as the value of a string key of a desktop entry: backslash, newline, tab and carriage
// return written as \\, \n, \t and \r.
QString desktopStringValue(const QString& text);

// The Exec value that starts `program` without arguments: the path in double quotes with ", `, $
// and \ escaped by a backslash and every % doubled, as the Desktop Entry rules ask of a quoted
// argument, then escaped as any string value.
QString desktopExecValue(const QString& program);

// What a launcher entry says: the program it starts, its comment and its icon (an absolute path
// to an image or an icon theme name).
struct LauncherFields {
    QString program;
    QString comment;
    QString icon;
};

// The text of a launcher entry that starts the program in its own folder.
QString desktopEntryText(const LauncherFields& fields);

// Writes desktopEntryText() to `path` as a whole and makes the file executable, which desktops
// ask of launchers they start. Returns whether both succeeded.
bool writeDesktopEntry(const QString& path, const LauncherFields& fields);

} // namespace qb::setup
