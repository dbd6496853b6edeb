/*
 * Checks how the installer turns an installation folder and the user's environment into desktop
 * entries. The tests climb from the helpers that work out folders, through CreateShortcut() for a
 * single place, to FinishInstallation(), which writes the chosen entries, reports them in one
 * message and ends the program. Each test is a pair of slots: the one ending in `_data` fills a
 * table, and Qt Test runs the other once per row, each time with a new TestHome. The path of that
 * home is known only at run time, so most tables write "~" for it, and the test body replaces it
 * before it calls or compares.
 */
#include "file_tree.h"
#include "seam_recorder.h"
#include "setup/shortcuts.h"
#include "setup/user_dirs.h"
#include "test_home.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace qb::setup;

namespace {

// Marks a variable that is to be removed, as distinct from one set to the empty string. The rows
// "variables unset" and "variables empty" need both cases.
const QString kUnset = QStringLiteral("<unset>");
// Compared with a row's whole value and not written to a file: the tests that meet it delete
// config/user-dirs.dirs instead.
const QByteArray kNoUserDirs = "<no user-dirs.dirs>";

// Sets `variable` to `value` with "~" standing for `home`, or removes it for kUnset.
void setVariable(const char* variable, const QString& value, const QString& home) {
    // The marker is looked for before "~" is replaced. replace() changes the string it is called
    // on, hence the copy of `value`, and it replaces each "~", not just a leading one.
    // encodeName() gives the bytes that the system uses for file names, which is what a path in
    // the environment has to be.
    if (value == kUnset)
        qunsetenv(variable);
    else
        qputenv(variable, QFile::encodeName(QString(value).replace(QLatin1Char('~'), home)));
}

// Gives an empty array for a file that cannot be opened, the same as for an empty file. The
// callers look for text that is not empty, so both cases fail their test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls init() before and cleanup() after each table row, so a test body can rely on home_
// being set, and what one row writes or deletes under the home folder does not reach the next row.
class ShortcutsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { home_ = std::make_unique<TestHome>(); }
    // Destroys the home before the next init(). Without this the assignment there would build the
    // new TestHome while the old one still existed, and only then destroy the old one.
    void cleanup() { home_.reset(); }

    void userDirFromText_data();
    void userDirFromText();
    void baseFoldersFollowTheEnvironment_data();
    void baseFoldersFollowTheEnvironment();
    void shortcutTarget_data();
    void shortcutTarget();
    void entryFields_data();
    void entryFields();
    void shortcutPlaces_data();
    void shortcutPlaces();
    void shortcutIcon_data();
    void shortcutIcon();
    void finishInstallation_data();
    void finishInstallation();

  private:
    std::unique_ptr<TestHome> home_;
};

// The rows are read for the key XDG_DESKTOP_DIR with /home/anna as the home folder. An empty
// expected text means that no line of the input gave a usable folder.
void ShortcutsTest::userDirFromText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("below home") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n")
                                << "/home/anna/Desktop";
    // The bytes are UTF-8 and have to be decoded as such. The text also ends without a line feed,
    // so a last line that is not terminated must still be read.
    QTest::newRow("absolute, not ASCII")
        << QByteArray("XDG_DESKTOP_DIR=\"/srv/Рабочий стол\"") << "/srv/Рабочий стол";
    QTest::newRow("home itself") << QByteArray("XDG_DESKTOP_DIR=\"$HOME\"") << "/home/anna";
    QTest::newRow("trailing slashes")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop//\"") << "/home/anna/Desktop";
    // A raw string, so the backslashes stand as they would in the file. Before a double quote, a
    // dollar sign, a backtick or a backslash, the backslash is dropped and the character kept: \$c
    // gives $c and \\e gives \e. Before another character it stays, so \f remains \f.
    QTest::newRow("escapes") << QByteArray(R"(XDG_DESKTOP_DIR="$HOME/a \"b\" \$c \`d\` \\e \f")")
                             << R"(/home/anna/a "b" $c `d` \e \f)";
    QTest::newRow("spaces around =")
        << QByteArray("  XDG_DESKTOP_DIR =  \"$HOME/Desk\"  \n") << "/home/anna/Desk";
    QTest::newRow("comment skipped")
        << QByteArray("# XDG_DESKTOP_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/New\"\n")
        << "/home/anna/New";
    QTest::newRow("last line wins")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/One\"\nXDG_DESKTOP_DIR=\"$HOME/Two\"\n")
        << "/home/anna/Two";
    // The key must match as a whole: this one merely begins with XDG_DESKTOP_DIR.
    QTest::newRow("longer key") << QByteArray("XDG_DESKTOP_DIR_OLD=\"$HOME/Old\"") << "";
    QTest::newRow("other key") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"") << "";
    QTest::newRow("relative") << QByteArray("XDG_DESKTOP_DIR=\"Desktop\"") << "";
    // $HOMEDIR begins with $HOME but is another variable. A plain replacement of the prefix would
    // give /home/annaDIR/x here.
    QTest::newRow("other variable") << QByteArray("XDG_DESKTOP_DIR=\"$HOMEDIR/x\"") << "";
    QTest::newRow("unquoted") << QByteArray("XDG_DESKTOP_DIR=$HOME/Desktop") << "";
    QTest::newRow("unclosed quote") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop") << "";
    // Together with "last line wins" this fixes the rule that the last valid line counts: the
    // relative "Desktop" is passed over and does not clear the folder found before it.
    QTest::newRow("invalid line keeps earlier")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DESKTOP_DIR=\"Desktop\"\n")
        << "/home/anna/Desk";
}

void ShortcutsTest::userDirFromText() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // The qualified name is needed, because inside the class the plain name finds the test slot
    // first. The same holds for shortcutTarget() and shortcutIcon() below.
    QCOMPARE(qb::setup::userDirFromText(text, QStringLiteral("XDG_DESKTOP_DIR"),
                                        QStringLiteral("/home/anna")),
             expected);
}

// An empty expected value means that the function has no folder to give. The test body then skips
// the checks that would need one.
void ShortcutsTest::baseFoldersFollowTheEnvironment_data() {
    QTest::addColumn<bool>("homeSet");
    QTest::addColumn<QString>("configValue");
    QTest::addColumn<QString>("dataValue");
    QTest::addColumn<QString>("expectedConfig");
    QTest::addColumn<QString>("expectedPrograms");

    QTest::newRow("variables set") << true << "~/cfg"
                                   << "~/dat"
                                   << "~/cfg"
                                   << "~/dat/applications";
    QTest::newRow("variables unset") << true << kUnset << kUnset << "~/.config"
                                     << "~/.local/share/applications";
    QTest::newRow("variables empty") << true << ""
                                     << ""
                                     << "~/.config"
                                     << "~/.local/share/applications";
    // A relative value counts as no value, so the result is the same default as for an unset
    // variable and does not depend on the current folder.
    QTest::newRow("relative variables ignored") << true << "cfg"
                                                << "dat"
                                                << "~/.config"
                                                << "~/.local/share/applications";
    // Here "~" has become an absolute path before the variables are set, so they are enough
    // without HOME.
    QTest::newRow("no home, variables set") << false << "~/cfg"
                                            << "~/dat"
                                            << "~/cfg"
                                            << "~/dat/applications";
    // Both defaults lie below the home folder, so without HOME and without the variables there is
    // nothing to build them from.
    QTest::newRow("no home, variables unset") << false << kUnset << kUnset << ""
                                              << "";
    // ~/file is a regular file, so no folder can be made below it. ReadProgramsFolder() must then
    // return an empty string and not the path it failed to make, while the configuration folder is
    // not affected.
    QTest::newRow("data folder cannot be made") << true << kUnset << "~/file/dat"
                                                << "~/.config"
                                                << "";
}

void ShortcutsTest::baseFoldersFollowTheEnvironment() {
    QFETCH(bool, homeSet);
    QFETCH(QString, configValue);
    QFETCH(QString, dataValue);
    QFETCH(QString, expectedConfig);
    QFETCH(QString, expectedPrograms);
    const QString home = home_->path();
    // Stands in the way of the data folder in the row "data folder cannot be made"; the other rows
    // do not use it.
    writeTree(home, {{"file", "a regular file"}});
    setVariable("XDG_CONFIG_HOME", configValue, home);
    setVariable("XDG_DATA_HOME", dataValue, home);
    if (!homeSet)
        qunsetenv("HOME");
    // QFETCH made local copies, so changing them in place leaves the table as it is. An empty
    // value has no "~" and stays empty.
    expectedConfig.replace(QLatin1Char('~'), home);
    expectedPrograms.replace(QLatin1Char('~'), home);

    QCOMPARE(configHome(), expectedConfig);
    // Shows that userDir() looks for user-dirs.dirs in the folder that configHome() returned, so
    // it follows XDG_CONFIG_HOME too. The listed folder is absolute, so the check also works in
    // the row that has no HOME.
    if (!expectedConfig.isEmpty()) {
        writeTree(expectedConfig, {{"user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n"}});
        QCOMPARE(userDir(QStringLiteral("XDG_DESKTOP_DIR")), QStringLiteral("/srv/desk"));
    }
    // The call does more than name the folder: the folder has to exist once the path has been
    // returned.
    QCOMPARE(ReadProgramsFolder(), expectedPrograms);
    if (!expectedPrograms.isEmpty()) {
        QVERIFY(QFileInfo(expectedPrograms).isDir());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask drops the owner's rights from the comparison and keeps those of the group and
        // of others. Mode 0700 passes, since nothing is left of it; 0755 would leave the read and
        // execute rights of both and fail.
        QCOMPARE(QFile::permissions(expectedPrograms) & others, QFile::Permissions());
    }
}

void ShortcutsTest::shortcutTarget_data() {
    QTest::addColumn<QString>("installFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing slash") << "/opt/Quillbrook/"
                                    << "/opt/Quillbrook/quillbrook";
    QTest::newRow("no trailing slash") << "/opt/Quillbrook"
                                       << "/opt/Quillbrook/quillbrook";
    // The folder already ends in its only slash, so joining must not give "//quillbrook".
    QTest::newRow("root") << "/"
                          << "/quillbrook";
    // A relative folder is taken from the current folder of the process, so the expected path can
    // only be put together at run time.
    QTest::newRow("relative") << "apps/Quillbrook"
                              << QDir::currentPath() + "/apps/Quillbrook/quillbrook";
}

void ShortcutsTest::shortcutTarget() {
    QFETCH(QString, installFolder);
    QFETCH(QString, expected);
    QCOMPARE(qb::setup::shortcutTarget(installFolder), expected);
}

// `exec` and `path` are the texts after "Exec=" and "Path=" just as they stand in the file. Exec
// is escaped twice, first for the quoted argument and then for a string value of a desktop entry,
// which doubles each backslash. Path gets the second step alone and ends in a slash.
void ShortcutsTest::entryFields_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << "/opt/Quillbrook/quillbrook"
                           << R"("/opt/Quillbrook/quillbrook")"
                           << "/opt/Quillbrook/";
    QTest::newRow("spaces") << "/home/a b/My Apps/quillbrook"
                            << R"("/home/a b/My Apps/quillbrook")"
                            << "/home/a b/My Apps/";
    // In Exec the double quote first becomes \" and then, with its backslash doubled, \\". Single
    // quotes need nothing inside double quotes, and Path keeps both kinds as they are.
    QTest::newRow("quotes") << R"(/opt/"q" 'r'/quillbrook)"
                            << R"("/opt/\\"q\\" 'r'/quillbrook")"
                            << R"(/opt/"q" 'r'/)";
    // In Exec a percent sign starts a field code such as %u, so a literal one is doubled. Path has
    // no field codes and keeps the single sign.
    QTest::newRow("percent") << "/opt/100%u/quillbrook"
                             << R"("/opt/100%%u/quillbrook")"
                             << "/opt/100%u/";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/quillbrook"
                                         << R"("/opt/\\$HOME\\`id\\`/quillbrook")"
                                         << "/opt/$HOME`id`/";
    // One backslash becomes two by quoting the argument and four by escaping the string. In Path
    // only the second step applies, which makes two.
    QTest::newRow("backslash") << R"(/opt/a\b/quillbrook)"
                               << R"("/opt/a\\\\b/quillbrook")"
                               << R"(/opt/a\\b/)";
    QTest::newRow("not ASCII") << "/home/анна/Программы/quillbrook"
                               << "\"/home/анна/Программы/quillbrook\""
                               << "/home/анна/Программы/";
}

// The programs in the table are not created here, so the entry must be written from the text of
// the paths alone.
void ShortcutsTest::entryFields() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QFETCH(QString, path);
    const QString folder = home_->path(QStringLiteral("menu"));
    QVERIFY(QDir().mkpath(folder));
    const QString icon = QFileInfo(program).absolutePath() + QStringLiteral("/quillbrook.svg");
    const QString comment = QString::fromUtf8(kShortcutComment);

    const ShortcutOutcome outcome = CreateShortcut({program, comment, icon}, spFolder, folder);

    const QString entry = outcome.entry;
    QCOMPARE(entry, folder + QStringLiteral("/Quillbrook.desktop"));
    QCOMPARE(outcome.why, QString());
    // %2 appears twice because the icon was put beside the program and is escaped like Path: the
    // row "backslash" expects Icon=/opt/a\\b/quillbrook.svg. The two-argument arg() fills all
    // marks in one pass, so a percent sign in the Exec text is not read as a mark.
    const QString expected = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Quillbrook\n"
                                            "Comment=Clean web pages kept as files: trim style "
                                            "sheets, tags and advertising blocks\n"
                                            "Icon=%2quillbrook.svg\n"
                                            "Exec=%1\n"
                                            "Path=%2\n")
                                 .arg(exec, path);
    QCOMPARE(QString::fromUtf8(readAll(entry)), expected);
    QVERIFY(QFileInfo(entry).isExecutable());

    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // QSKIP leaves the function for this row. The comparisons above have already run by then, so a
    // wrong entry fails even where the tool is not installed.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    QProcess validate;
    // readAll() below reads standard output, so the error channel has to be merged into it for the
    // tool's complaints to appear in the test's message.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    // False after 30 seconds, and also when the tool could not be started.
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    // The exit code means something only after a normal exit, so the exit status is asked first.
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
             output.constData());
    // A message fails the row even when the exit code is 0.
    QVERIFY2(output.isEmpty(), output.constData());
}

// In each row just one of `expectedFolder` and `why` is filled: either an entry is written and
// there is no reason, or there is a reason and no entry. `place` travels as an int and is cast
// back to ShortcutPlace in the test body.
void ShortcutsTest::shortcutPlaces_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("userDirs"); // kNoUserDirs: no user-dirs.dirs at all
    QTest::addColumn<bool>("homeDesktop");    // whether ~/Desktop exists
    QTest::addColumn<QString>("folderArgument");
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<QString>("why"); // "~" for the home folder

    const QByteArray both = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                            "XDG_QUICKLAUNCH_DIR=\"$HOME/Quick Launch\"\n";
    const QByteArray elsewhere = "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    QTest::newRow("desktop") << int(spDesktop) << both << true << ""
                             << "Desktop"
                             << "";
    QTest::newRow("quick launch") << int(spQuickLaunch) << both << true << ""
                                  << "Quick Launch"
                                  << "";
    QTest::newRow("folder") << int(spFolder) << both << true << "menu"
                            << "menu"
                            << "";
    QTest::newRow("desktop ignores the folder") << int(spDesktop) << both << true << "menu"
                                                << "Desktop"
                                                << "";
    // The desktop has a default, ~/Desktop, used when user-dirs.dirs is missing or does not list
    // it. The Quick Launch folder has none, so the same two cases further down end in a reason.
    QTest::newRow("desktop without user-dirs.dirs") << int(spDesktop) << kNoUserDirs << true << ""
                                                    << "Desktop"
                                                    << "";
    QTest::newRow("desktop not listed")
        << int(spDesktop) << QByteArray("XDG_QUICKLAUNCH_DIR=\"$HOME/Quick Launch\"\n") << true
        << ""
        << "Desktop"
        << "";
    // ~/Desktop exists here, but the file names another folder. The listed folder counts: it is
    // neither created nor replaced by the default.
    QTest::newRow("desktop listed elsewhere") << int(spDesktop) << elsewhere << true << ""
                                              << ""
                                              << "the folder ~/Bureau does not exist";
    QTest::newRow("no user-dirs.dirs, no ~/Desktop") << int(spDesktop) << kNoUserDirs << false << ""
                                                     << ""
                                                     << "the folder ~/Desktop does not exist";
    QTest::newRow("quick launch not listed") << int(spQuickLaunch) << elsewhere << true << ""
                                             << ""
                                             << "no Quick Launch folder is set";
    QTest::newRow("quick launch without user-dirs.dirs")
        << int(spQuickLaunch) << kNoUserDirs << true << ""
        << ""
        << "no Quick Launch folder is set";
    QTest::newRow("no folder given") << int(spFolder) << both << true << ""
                                     << ""
                                     << "no folder is known for it";
    QTest::newRow("folder missing") << int(spFolder) << both << true << "gone"
                                    << ""
                                    << "the folder ~/gone does not exist";
    // The folder exists, but the name of the entry is already taken by a folder, so no file can be
    // opened for writing there.
    QTest::newRow("entry cannot be written") << int(spFolder) << both << true << "blocked"
                                             << ""
                                             << "~/blocked/Quillbrook.desktop could not be written";
}

void ShortcutsTest::shortcutPlaces() {
    QFETCH(int, place);
    QFETCH(QByteArray, userDirs);
    QFETCH(bool, homeDesktop);
    QFETCH(QString, folderArgument);
    QFETCH(QString, expectedFolder);
    QFETCH(QString, why);
    // The removal must succeed, so this relies on TestHome having written the file. Otherwise the
    // row stops here and does not go on from a state it did not mean to test.
    if (userDirs == kNoUserDirs)
        QVERIFY(QFile::remove(home_->path(QStringLiteral("config/user-dirs.dirs"))));
    else
        home_->writeUserDirs(userDirs);
    if (!homeDesktop)
        QVERIFY(QDir(home_->desktop()).removeRecursively());
    // Made for every row, so that "desktop ignores the folder" has a usable folder which must stay
    // empty.
    QVERIFY(QDir().mkpath(home_->path(QStringLiteral("menu"))));
    QVERIFY(QDir().mkpath(home_->path(QStringLiteral("blocked/Quillbrook.desktop"))));
    // An empty argument stays a null string. Passed through home_->path() it would name a place
    // under the home folder, and the row "no folder given" would test something else.
    const QString folder = folderArgument.isEmpty() ? QString() : home_->path(folderArgument);

    const ShortcutOutcome outcome =
        CreateShortcut({QStringLiteral("/opt/Quillbrook/quillbrook"), QStringLiteral("Description"),
                        QStringLiteral("quillbrook")},
                       static_cast<ShortcutPlace>(place), folder);

    const QString expected = expectedFolder.isEmpty() ? QString()
                                                      : home_->path(expectedFolder) +
                                                            QStringLiteral("/Quillbrook.desktop");
    QCOMPARE(outcome.entry, expected);
    QCOMPARE(outcome.why, why.replace(QLatin1Char('~'), home_->path()));
    // Collects each known folder that holds an entry, so the comparison below shows that it landed
    // in the expected place and in none of the others. "gone" and "Bureau" would appear if
    // CreateShortcut() had made them. "blocked" is left out, since the folder of that name inside
    // it would count as existing.
    QStringList written;
    for (const QString& candidate :
         QStringList{"Desktop", "Quick Launch", "menu", "gone", "Bureau"})
        if (QFile::exists(home_->path(candidate) + QStringLiteral("/Quillbrook.desktop")))
            written.append(candidate);
    QCOMPARE(written, expectedFolder.isEmpty() ? QStringList() : QStringList{expectedFolder});
}

// A bare "quillbrook" is the name of a theme icon, expected when the installation folder has no
// icon file to point to.
void ShortcutsTest::shortcutIcon_data() {
    QTest::addColumn<QString>("installFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("icon installed") << "~/Apps/Quillbrook/"
                                    << "~/Apps/Quillbrook/quillbrook.svg";
    // The test body makes the home folder the current one, so this relative folder becomes
    // ~/Apps/Quillbrook.
    QTest::newRow("relative folder") << "Apps/Quillbrook"
                                     << "~/Apps/Quillbrook/quillbrook.svg";
    QTest::newRow("no icon file") << "~/Bare"
                                  << "quillbrook";
    // Existence is not enough: here quillbrook.svg is a folder, and the theme name is still
    // expected.
    QTest::newRow("a folder of the icon's name") << "~/Odd"
                                                 << "quillbrook";
}

void ShortcutsTest::shortcutIcon() {
    QFETCH(QString, installFolder);
    QFETCH(QString, expected);
    const QString home = home_->path();
    writeTree(home, {{"Apps/Quillbrook/quillbrook.svg", "<svg/>"},
                     {"Bare/quillbrook", "program"},
                     {"Odd/quillbrook.svg", kFolder}});
    // The current folder belongs to the whole process, so it is kept to be put back.
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home));

    const QString icon = qb::setup::shortcutIcon(installFolder.replace(QLatin1Char('~'), home));

    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the later rows in the folder of a home that is gone.
    QVERIFY(QDir::setCurrent(current));
    QCOMPARE(icon, expected.replace(QLatin1Char('~'), home));
}

// The first three columns follow the order of InstallChoices: Quick Launch, desktop, menu. The
// letters in `written` and the places in the message follow another order: desktop, Quick Launch,
// menu.
void ShortcutsTest::finishInstallation_data() {
    QTest::addColumn<bool>("quickLaunch");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("startMenu");
    QTest::addColumn<QByteArray>("userDirs"); // kNoUserDirs: no user-dirs.dirs at all
    QTest::addColumn<bool>("homeDesktop");    // whether ~/Desktop exists
    QTest::addColumn<bool>("programsAvailable");
    // The entries written: D(esktop), Q(uick launch), P(rograms); and the closing message, with
    // "~" for the home folder.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");

    const QByteArray both = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                            "XDG_QUICKLAUNCH_DIR=\"$HOME/Quick Launch\"\n";
    // The folder is handed over with a trailing slash, but the message shows it without one.
    const QString installed =
        QStringLiteral("Quillbrook was installed in ~/Programs/Quillbrook.\n");
    QTest::newRow("all three made")
        << true << true << true << both << true << true << "DQP"
        << installed + "Shortcuts made: the desktop, the Quick Launch bar, the applications menu.";
    // A place that fails does not stop the others, and the message has one line for those made and
    // one for those not made.
    QTest::newRow("menu folder cannot be made")
        << true << true << true << both << true << false << "DQ"
        << installed + "Shortcuts made: the desktop, the Quick Launch bar.\n"
                       "Not made: the applications menu (the folder ~/file/data/applications "
                       "could not be made).";
    // The menu was not asked for and is not mentioned: only chosen places are reported, each
    // failure with its own reason in brackets.
    QTest::newRow("none made")
        << true << true << false << kNoUserDirs << false << true << ""
        << installed + "Not made: the desktop (the folder ~/Desktop does not exist); the Quick "
                       "Launch bar (no Quick Launch folder is set).";
    QTest::newRow("desktop without user-dirs.dirs")
        << false << true << false << kNoUserDirs << true << true << "D"
        << installed + "Shortcuts made: the desktop.";
}

void ShortcutsTest::finishInstallation() {
    QFETCH(bool, quickLaunch);
    QFETCH(bool, desktop);
    QFETCH(bool, startMenu);
    QFETCH(QByteArray, userDirs);
    QFETCH(bool, homeDesktop);
    QFETCH(bool, programsAvailable);
    QFETCH(QString, written);
    QFETCH(QString, message);
    if (userDirs == kNoUserDirs)
        QVERIFY(QFile::remove(home_->path(QStringLiteral("config/user-dirs.dirs"))));
    else
        home_->writeUserDirs(userDirs);
    if (!homeDesktop)
        QVERIFY(QDir(home_->desktop()).removeRecursively());
    if (!programsAvailable) {
        writeTree(home_->path(), {{"file", "a regular file"}});
        // The data folder would lie below a regular file, so the folder for the menu entries
        // cannot be made. The path in the expected reason comes from this value.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path(QStringLiteral("file/data"))));
    }
    // The order must match the letters "DQP" used below, since the same index picks the path and
    // its letter.
    const QStringList entries = {home_->desktop() + "/Quillbrook.desktop",
                                 home_->quickLaunch() + "/Quillbrook.desktop",
                                 home_->applications() + "/Quillbrook.desktop"};
    SeamRecorder seams;
    // Runs when the message box is asked for, and once more from the test itself. It holds
    // `entries` by reference, which is valid because `entries` is declared before `seams` and so
    // outlives it.
    seams.stateAtMessage = [&entries] {
        QString state;
        for (int i = 0; i < entries.size(); ++i)
            if (QFile::exists(entries[i]))
                state += QStringLiteral("DQP")[i];
        return state;
    };
    const QString installFolder = home_->path(QStringLiteral("Programs/Quillbrook/"));

    FinishInstallation(nullptr, InstallChoices{installFolder, quickLaunch, desktop, startMenu});

    // One message, after every entry was written.
    QCOMPARE(seams.texts(), QStringList{message.replace(QLatin1Char('~'), home_->path())});
    // first() needs an element. The comparison above returns from the test unless there is exactly
    // one message.
    QCOMPARE(seams.messages.first().kind, MessageKind::Information);
    QCOMPARE(seams.messages.first().state, written);
    // Asked again after the call: no entry was added or removed once the message had been shown.
    QCOMPARE(seams.stateAtMessage(), written);
    // The exit code is 0 even in the row where no shortcut could be made.
    QCOMPARE(seams.exitCodes, QList<int>{0});
    // Every entry starts the installed program, in the installation folder; without the icon
    // file there, it names the icon of the theme.
    const QByteArray fields =
        "\nIcon=quillbrook\nExec=\"" + QFile::encodeName(installFolder) + "quillbrook\"\n";
    // Files that do not exist are passed over, because the comparisons with `written` have already
    // settled which ones must be there.
    for (const QString& entry : entries)
        if (QFile::exists(entry))
            QVERIFY2(readAll(entry).contains(fields), qPrintable(entry));
}

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
