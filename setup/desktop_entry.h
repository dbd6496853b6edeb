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

// The text of a launcher entry that starts `program` in its own folder, with `comment`.
QString desktopEntryText(const QString& program, const QString& comment);

// Writes desktopEntryText() to `path` as a whole and makes the file executable, which desktops
// ask of launchers they start. Returns whether both succeeded.
bool writeDesktopEntry(const QString& path, const QString& program, const QString& comment);

} // namespace qb::setup
