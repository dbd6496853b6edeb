/*
 * Checks where the installer puts its desktop entries, what it writes in them and how it reports
 * the end of an installation, on real files in a test home. Tables feed the slots of the same
 * name, with places given relative to that home because its path is known only at run time. The
 * functions under test find their folders through environment variables and the user-dirs.dirs
 * file, so a test has to set both up before it calls them.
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

// Kept apart from the empty string, because a variable that is set but empty is a case of its own
// in the tables.
const QString kUnset = QStringLiteral("<unset>");

// Sets `variable` to `value` with "~" standing for `home`, or removes it for kUnset.
void setVariable(const char* variable, const QString& value, const QString& home) {
    // An empty value still sets the variable, to nothing; only kUnset removes it.
    if (value == kUnset)
        qunsetenv(variable);
    else
        qputenv(variable, QFile::encodeName(QString(value).replace(QLatin1Char('~'), home)));
}

// A file that cannot be opened reads as empty, so a missing entry fails the comparison of its
// contents.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init and cleanup around each row of a table too, so no row sees files that an
    // earlier one left in its home.
    void init() { home_ = std::make_unique<TestHome>(); }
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
    void finishInstallation_data();
    void finishInstallation();

  private:
    std::unique_ptr<TestHome> home_;
};

// An empty `expected` means that the text names no folder. A line counts only if its key matches
// whole and its value is in closed quotes and starts with / or with $HOME, followed by / or by
// nothing. Of several valid lines the last one wins.
void ShortcutsTest::userDirFromText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("below home") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n")
                                << "/home/anna/Desktop";
    QTest::newRow("absolute, not ASCII")
        << QByteArray("XDG_DESKTOP_DIR=\"/srv/Рабочий стол\"") << "/srv/Рабочий стол";
    QTest::newRow("home itself") << QByteArray("XDG_DESKTOP_DIR=\"$HOME\"") << "/home/anna";
    QTest::newRow("trailing slashes")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop//\"") << "/home/anna/Desktop";
    // A backslash is dropped before a quote, a dollar, a backtick or another backslash, and kept
    // before other characters: \\e becomes \e, while \f stays as it is.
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
    QTest::newRow("longer key") << QByteArray("XDG_DESKTOP_DIR_OLD=\"$HOME/Old\"") << "";
    QTest::newRow("other key") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"") << "";
    QTest::newRow("relative") << QByteArray("XDG_DESKTOP_DIR=\"Desktop\"") << "";
    // $HOMEDIR must not be taken for $HOME with "DIR/x" after it.
    QTest::newRow("other variable") << QByteArray("XDG_DESKTOP_DIR=\"$HOMEDIR/x\"") << "";
    QTest::newRow("unquoted") << QByteArray("XDG_DESKTOP_DIR=$HOME/Desktop") << "";
    QTest::newRow("unclosed quote") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop") << "";
    // A bad line is skipped and does not wipe out the good one before it.
    QTest::newRow("invalid line keeps earlier")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DESKTOP_DIR=\"Desktop\"\n")
        << "/home/anna/Desk";
}

void ShortcutsTest::userDirFromText() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // Qualified because the slot has the same name and would be found first.
    QCOMPARE(qb::setup::userDirFromText(text, QStringLiteral("XDG_DESKTOP_DIR"),
                                        QStringLiteral("/home/anna")),
             expected);
}

// "~" stands for the test home, and an empty expected value means that no folder can be given.
// Each variable falls back separately to its default below home.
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
    // A relative value counts as unset: "cfg" leads to ~/.config and not to a folder below the
    // current one.
    QTest::newRow("relative variables ignored") << true << "cfg"
                                                << "dat"
                                                << "~/.config"
                                                << "~/.local/share/applications";
    // Only HOME is missing here. The "~" values were already turned into full paths, so both
    // folders can still be found.
    QTest::newRow("no home, variables set") << false << "~/cfg"
                                            << "~/dat"
                                            << "~/cfg"
                                            << "~/dat/applications";
    QTest::newRow("no home, variables unset") << false << kUnset << kUnset << ""
                                              << "";
    // "file" is a regular file, so no folder can be made below it. The config folder is not
    // affected.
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
    // Taken before HOME is removed below, since the expected paths are built from it in the rows
    // without HOME too.
    const QString home = home_->path();
    writeTree(home, {{"file", "a regular file"}});
    setVariable("XDG_CONFIG_HOME", configValue, home);
    setVariable("XDG_DATA_HOME", dataValue, home);
    if (!homeSet)
        qunsetenv("HOME");
    expectedConfig.replace(QLatin1Char('~'), home);
    expectedPrograms.replace(QLatin1Char('~'), home);

    QCOMPARE(configHome(), expectedConfig);
    if (!expectedConfig.isEmpty()) {
        // Written to the expected config folder, so userDir finds it only if it looks in the same
        // place. The path inside is absolute and therefore holds in the row without HOME as well.
        writeTree(expectedConfig, {{"user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n"}});
        QCOMPARE(userDir(QStringLiteral("XDG_DESKTOP_DIR")), QStringLiteral("/srv/desk"));
    }
    QCOMPARE(ReadProgramsFolder(), expectedPrograms);
    if (!expectedPrograms.isEmpty()) {
        // This test does not make the folder itself: ReadProgramsFolder has to create it and not
        // just name it.
        QVERIFY(QFileInfo(expectedPrograms).isDir());
        // The folder must be closed to everyone but its owner, so none of the group and other bits
        // may be left after masking.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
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
    // The root already ends in a slash, and a second one must not be added.
    QTest::newRow("root") << "/"
                          << "/quillbrook";
    // A shortcut is started from elsewhere, so a relative folder is completed with the folder
    // current at the time of the call.
    QTest::newRow("relative") << "apps/Quillbrook"
                              << QDir::currentPath() + "/apps/Quillbrook/quillbrook";
}

void ShortcutsTest::shortcutTarget() {
    QFETCH(QString, installFolder);
    QFETCH(QString, expected);
    QCOMPARE(qb::setup::shortcutTarget(installFolder), expected);
}

// Exec is escaped twice, first as a quoted argument and then as a string value: a quote becomes \"
// and then \\", and one backslash becomes two and then four. Path is a string value only, so there
// a backslash is doubled once, and quotes and dollars stay as they are.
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
    QTest::newRow("quotes") << R"(/opt/"q" 'r'/quillbrook)"
                            << R"("/opt/\\"q\\" 'r'/quillbrook")"
                            << R"(/opt/"q" 'r'/)";
    // % starts a field code in Exec and has to be doubled there. Path knows no such codes and
    // keeps the single one.
    QTest::newRow("percent") << "/opt/100%u/quillbrook"
                             << R"("/opt/100%%u/quillbrook")"
                             << "/opt/100%u/";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/quillbrook"
                                         << R"("/opt/\\$HOME\\`id\\`/quillbrook")"
                                         << "/opt/$HOME`id`/";
    QTest::newRow("backslash") << R"(/opt/a\b/quillbrook)"
                               << R"("/opt/a\\\\b/quillbrook")"
                               << R"(/opt/a\\b/)";
    QTest::newRow("not ASCII") << "/home/анна/Программы/quillbrook"
                               << "\"/home/анна/Программы/quillbrook\""
                               << "/home/анна/Программы/";
}

void ShortcutsTest::entryFields() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QFETCH(QString, path);
    const QString folder = home_->path(QStringLiteral("menu"));
    // CreateShortcut does not make a missing folder, as the "folder missing" row of shortcutPlaces
    // shows, so it has to be there first.
    QVERIFY(QDir().mkpath(folder));

    const QString entry = CreateShortcut(program, spFolder, folder, QStringLiteral("Description"));

    QCOMPARE(entry, folder + QStringLiteral("/Quillbrook.desktop"));
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls a % and a digit in the first value could be taken for a place.
    const QString expected = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Quillbrook\n"
                                            "Comment=Description\n"
                                            "Exec=%1\n"
                                            "Path=%2\n")
                                 .arg(exec, path);
    QCOMPARE(QString::fromUtf8(readAll(entry)), expected);
    QVERIFY(QFileInfo(entry).isExecutable());

    // A second opinion from the desktop's own tool. It comes after the exact comparison, so that
    // one has been made even where the tool is absent and the row is skipped.
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    QProcess validate;
    // Errors and remarks are gathered from both output channels, so the failure message can show
    // them together.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
             output.constData());
    // The tool can print a warning and still exit with 0, so its silence is required as well.
    QVERIFY2(output.isEmpty(), output.constData());
}

// An empty `expectedFolder` means that no shortcut is written and an empty path comes back.
// `place` travels as an int and is cast back to ShortcutPlace in the test.
void ShortcutsTest::shortcutPlaces_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("folderArgument");
    QTest::addColumn<QString>("expectedFolder");

    const QByteArray both = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                            "XDG_QUICKLAUNCH_DIR=\"$HOME/Quick Launch\"\n";
    QTest::newRow("desktop") << int(spDesktop) << both << ""
                             << "Desktop";
    QTest::newRow("quick launch") << int(spQuickLaunch) << both << ""
                                  << "Quick Launch";
    QTest::newRow("folder") << int(spFolder) << both << "menu"
                            << "menu";
    // The folder argument counts for spFolder only; here it names an existing folder and must
    // still have no effect.
    QTest::newRow("desktop ignores the folder") << int(spDesktop) << both << "menu"
                                                << "Desktop";
    // Without its line in the user dirs file the quick launch has no place, and the desktop is not
    // used instead.
    QTest::newRow("quick launch not listed")
        << int(spQuickLaunch) << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") << ""
        << "";
    // The file names a folder that does not exist. It must not be created just to hold the
    // shortcut.
    QTest::newRow("desktop folder missing")
        << int(spDesktop) << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Gone\"\n") << ""
        << "";
    QTest::newRow("no folder given") << int(spFolder) << both << ""
                                     << "";
    QTest::newRow("folder missing") << int(spFolder) << both << "gone"
                                    << "";
}

void ShortcutsTest::shortcutPlaces() {
    QFETCH(int, place);
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folderArgument);
    QFETCH(QString, expectedFolder);
    home_->writeUserDirs(userDirs);
    // Made in every row, so that "desktop ignores the folder" could really go wrong; "gone" is
    // left missing on purpose.
    QVERIFY(QDir().mkpath(home_->path(QStringLiteral("menu"))));
    // No argument stays an empty string, so that "no folder given" does not turn into a path in
    // the home.
    const QString folder = folderArgument.isEmpty() ? QString() : home_->path(folderArgument);

    const QString entry =
        CreateShortcut(QStringLiteral("/opt/Quillbrook/quillbrook"),
                       static_cast<ShortcutPlace>(place), folder, QStringLiteral("Description"));

    const QString expected = expectedFolder.isEmpty() ? QString()
                                                      : home_->path(expectedFolder) +
                                                            QStringLiteral("/Quillbrook.desktop");
    QCOMPARE(entry, expected);
    QStringList written;
    // Looks in every folder the table mentions, not just the expected one, so a shortcut written
    // to a second place, or into a folder made for it, is noticed too.
    for (const QString& candidate : QStringList{"Desktop", "Quick Launch", "menu", "gone", "Gone"})
        if (QFile::exists(home_->path(candidate) + QStringLiteral("/Quillbrook.desktop")))
            written.append(candidate);
    QCOMPARE(written, expectedFolder.isEmpty() ? QStringList() : QStringList{expectedFolder});
}

// The shortcuts are made in the order quick launch, desktop, programs, with a message after each
// step and not one at the end. With all three ticked the messages therefore find Q, then QD, then
// QDP.
void ShortcutsTest::finishInstallation_data() {
    QTest::addColumn<bool>("quickLaunch");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("startMenu");
    QTest::addColumn<bool>("quickLaunchListed");
    QTest::addColumn<bool>("programsAvailable");
    // For each message, the entries that existed when it came: Q(uick launch), D(esktop),
    // P(rograms).
    QTest::addColumn<QStringList>("statesAtMessages");

    QTest::newRow("nothing ticked") << false << false << false << true << true << QStringList();
    QTest::newRow("all three") << true << true << true << true << true
                               << QStringList{"Q", "QD", "QDP"};
    // The first state is empty: the quick launch entry could not be made, but its message comes
    // all the same and the other two steps follow.
    QTest::newRow("quick launch not listed")
        << true << true << true << false << true << QStringList{"", "D", "DP"};
    // Unlike the quick launch, the programs step gives no message when its folder cannot be had,
    // so there are two states and not three.
    QTest::newRow("programs unavailable")
        << true << true << true << true << false << QStringList{"Q", "QD"};
    QTest::newRow("start menu only, unavailable")
        << false << false << true << true << false << QStringList();
    QTest::newRow("desktop only") << false << true << false << true << true << QStringList{"D"};
}

void ShortcutsTest::finishInstallation() {
    QFETCH(bool, quickLaunch);
    QFETCH(bool, desktop);
    QFETCH(bool, startMenu);
    QFETCH(bool, quickLaunchListed);
    QFETCH(bool, programsAvailable);
    QFETCH(QStringList, statesAtMessages);
    // Replaces the whole user dirs file with one that has no line for the quick launch.
    if (!quickLaunchListed)
        home_->writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    if (!programsAvailable) {
        writeTree(home_->path(), {{"file", "a regular file"}});
        // The path leads through a regular file, so the data folder, and with it the programs
        // folder, cannot be created.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path(QStringLiteral("file/data"))));
    }
    // The order has to match the letters in "QDP", since the same index picks the path and its
    // letter below.
    const QStringList entries = {home_->quickLaunch() + "/Quillbrook.desktop",
                                 home_->desktop() + "/Quillbrook.desktop",
                                 home_->applications() + "/Quillbrook.desktop"};
    SeamRecorder seams;
    // Called at the moment of each message, which is how the test learns what was on disk then. It
    // holds `entries` by reference, which is sound because `entries` is declared before `seams`
    // and outlives it.
    seams.stateAtMessage = [&entries] {
        QString state;
        for (int i = 0; i < entries.size(); ++i)
            if (QFile::exists(entries[i]))
                state += QStringLiteral("QDP")[i];
        return state;
    };
    // The test does not create this folder or a program in it: the shortcuts are written from the
    // path alone.
    const QString installFolder = home_->path(QStringLiteral("Programs/Quillbrook/"));

    FinishInstallation(nullptr, InstallChoices{installFolder, quickLaunch, desktop, startMenu});

    QStringList states;
    for (const SeamRecorder::Message& message : seams.messages) {
        QCOMPARE(message.kind, MessageKind::Information);
        QCOMPARE(message.text, QStringLiteral("Quillbrook successfully installed!"));
        states.append(message.state);
    }
    QCOMPARE(states, statesAtMessages);
    // The program is ended exactly once and with 0 in every row, also when nothing was ticked or a
    // shortcut could not be made. The recorder only notes the call, so the test runs on.
    QCOMPARE(seams.exitCodes, QList<int>{0});
    // Every entry starts the installed program, in the installation folder.
    const QByteArray exec = "\nExec=\"" + QFile::encodeName(installFolder) + "quillbrook\"\n";
    // Entries that are absent are passed over here, since the states already tell which ones must
    // exist. The newline in front of Exec ties the match to the start of a line, and the folder's
    // own trailing slash separates it from the program name.
    for (const QString& entry : entries)
        if (QFile::exists(entry))
            QVERIFY2(readAll(entry).contains(exec), qPrintable(entry));
    // Nothing may be added or removed after the last message. Without messages there must be no
    // entry at all, which in the row "start menu only, unavailable" shows that the failed step
    // left nothing behind.
    const QString finalState = statesAtMessages.isEmpty() ? QString() : statesAtMessages.last();
    QCOMPARE(seams.stateAtMessage(), finalState);
}

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
