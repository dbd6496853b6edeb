/*
 * Builds the text of a desktop launcher entry and saves it as an executable file. Each field is
 * escaped before it enters the template, the program path in two layers, and the finished text
 * then replaces the target in one commit, after which the permissions are widened.
 */
#include "setup/desktop_entry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qb::setup {

QString desktopStringValue(const QString& text) {
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString desktopExecValue(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The second layer doubles the backslashes added above, since a reader undoes string escapes
    // before quoting: $ becomes \$ and then \\$, and one backslash ends up as four.
    return desktopStringValue(quoted);
}

QString desktopEntryText(const LauncherFields& fields) {
    QString folder = QFileInfo(fields.program).absolutePath();
    // A program directly under the root already yields "/", which must not become "//".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // One arg() call with all values fills the places in a single pass, so a "%1" inside a comment
    // or path stays literal.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillbrook\n"
                          "Comment=%1\n"
                          "Icon=%2\n"
                          "Exec=%3\n"
                          "Path=%4\n")
        .arg(desktopStringValue(fields.comment), desktopStringValue(fields.icon),
             desktopExecValue(fields.program), desktopStringValue(folder));
}

bool writeDesktopEntry(const QString& path, const LauncherFields& fields) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write is remembered by QSaveFile and makes commit() return false, leaving any
    // earlier file untouched.
    file.write(desktopEntryText(fields).toUtf8());
    if (!file.commit())
        return false;
    // Execute permission wherever there is read permission, as "chmod +x" gives it.
    QFile::Permissions permissions = QFile::permissions(path);
    // For example, 0644 becomes 0755 and 0600 becomes 0700.
    if (permissions & QFile::ReadOwner)
        permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (permissions & QFile::ReadGroup)
        permissions |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        permissions |= QFile::ExeOther;
    // A failure here returns false although the new entry is already in place.
    return QFile::setPermissions(path, permissions);
}

} // namespace qb::setup
