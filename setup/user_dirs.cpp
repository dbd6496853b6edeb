/*
 * Finds the user's folders from environment variables and the user-dirs.dirs file, with an empty
 * string meaning "unknown" at every level. A lookup runs from desktopDir or userDir to the file in
 * the configuration folder, whose text userDirFromText takes line by line: quotedValue unquotes
 * the value and folderOf makes it a path. Nothing is cached, and no result is checked for
 * existence, which is left to the caller.
 */
#include "setup/user_dirs.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <optional>

namespace qb::setup {

namespace {

QString homeFolder() {
    return qEnvironmentVariable("HOME");
}

QString baseFolder(const char* variable, const QString& defaultBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // An unset, empty or relative value falls through to the default: "data" in XDG_DATA_HOME
    // gives $HOME/.local/share.
    if (QDir::isAbsolutePath(value))
        return value;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + defaultBelowHome;
}

// The value of one line of the form  key = "value", read as the shell reads a double quoted
// word: a backslash before $ ` " or \ takes that character literally. Nothing when the line
// is a comment, has another key or is malformed.
std::optional<QString> quotedValue(const QString& line, const QString& key) {
    const QString text = line.trimmed();
    if (!text.startsWith(key))
        return std::nullopt;
    const QString rest = text.mid(key.size()).trimmed();
    // Also turns away longer keys that merely begin with `key`, since their remaining letters come
    // before the equals sign.
    if (!rest.startsWith(QLatin1Char('=')))
        return std::nullopt;
    const QString quoted = rest.mid(1).trimmed();
    if (!quoted.startsWith(QLatin1Char('"')))
        return std::nullopt;
    QString value;
    for (qsizetype i = 1; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        // The first unescaped quote ends the value; whatever follows it on the line is ignored.
        if (c == QLatin1Char('"'))
            return value;
        // Steps over the backslash so that the character after it is added below: \$ gives $,
        // while \n keeps both its characters.
        if (c == QLatin1Char('\\') && i + 1 < quoted.size() &&
            QStringLiteral("$`\"\\").contains(quoted[i + 1]))
            ++i;
        value += quoted[i];
    }
    return std::nullopt; // no closing quote
}

// `value` as a folder: "$HOME" and "$HOME/..." below `home`, "/..." as it is.
QString folderOf(const QString& value, const QString& home) {
    static const QString homeVariable = QStringLiteral("$HOME");
    QString folder;
    if (value.startsWith(homeVariable)) {
        const QString below = value.mid(homeVariable.size());
        // "$HOMEWORK" is another variable and is refused. Without a home, "$HOME/Desktop" would
        // wrongly become "/Desktop".
        if (home.isEmpty() || !(below.isEmpty() || below.startsWith(QLatin1Char('/'))))
            return {};
        folder = home + below;
    } else if (value.startsWith(QLatin1Char('/'))) {
        folder = value;
    } else {
        return {};
    }
    // With home /home/u, "$HOME/" becomes "/home/u"; the size test keeps a lone "/" intact.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QString configHome() {
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome() {
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString userDirFromText(const QByteArray& text, const QString& key, const QString& home) {
    QString found;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        const std::optional<QString> value = quotedValue(QString::fromUtf8(line), key);
        if (!value)
            continue;
        const QString folder = folderOf(*value, home);
        // A later line with an unusable value does not clear the folder an earlier one gave.
        if (!folder.isEmpty())
            found = folder;
    }
    return found;
}

QString userDir(const QString& key) {
    const QString config = configHome();
    if (config.isEmpty())
        return {};
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return userDirFromText(file.readAll(), key, homeFolder());
}

QString desktopDir() {
    const QString listed = userDir(QStringLiteral("XDG_DESKTOP_DIR"));
    if (!listed.isEmpty())
        return listed;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/Desktop");
}

} // namespace qb::setup
