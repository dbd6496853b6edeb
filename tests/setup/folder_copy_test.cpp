/*
 * Runs the installer's folder copy over real temporary folders and compares the whole destination
 * tree, and the messages shown, with what is expected. The copy tests first put a SeamRecorder in
 * place, so that an error is recorded instead of opening a box that waits for a user; then they
 * fill the source, copy, and read the destination back. The choice of a free name, on which
 * copying into an occupied folder rests, is also tested alone from a table.
 */
#include "file_tree.h"
#include "seam_recorder.h"
#include "setup/folder_copy.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using qb::setup::copyFolderContents;
using qb::setup::MessageKind;
using qb::setup::unusedName;

namespace {

// A distribution folder as the installer finds it: programs, a hidden file, the help folder
// with a nested folder, and an empty folder.
const FileTree kDistribution = {
    {"quillbrook", "program"},
    {"setup", "installer"},
    {".version", "0.1"},
    {"help", kFolder},
    {"help/HELP1.html", "<p>help</p>"},
    {"help/images", kFolder},
    {"help/images/logo.png", "png"},
    {"empty", kFolder},
};

} // namespace

class FolderCopyTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot without that ending once
    // for each row.
    void unusedName_data();
    void unusedName();
    void copiesEverythingIntoAMissingFolder();
    void copyIntoAnOccupiedFolderRenamesAndKeepsTheOriginals();
    void entriesThatCannotBeCopiedAreReportedAndTheCopyGoesOn();
    void destinationInsideTheSourceIsNotCopiedIntoItself();
    void stoppingTheCopyLeavesTheRestUncopied();
};

// `existing` is created in an empty folder before the name is asked for; an entry starting with @
// becomes a dangling link. Numbers start at 2 and go before the last dot of a file name, or at the
// end of a folder name.
void FolderCopyTest::unusedName_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << QStringList{"other"} << "HELP1.html" << false << "HELP1.html";
    QTest::newRow("taken file") << QStringList{"HELP1.html"} << "HELP1.html" << false
                                << "HELP1 (2).html";
    QTest::newRow("counts up") << QStringList{"HELP1.html", "HELP1 (2).html", "HELP1 (3).html"}
                               << "HELP1.html" << false << "HELP1 (4).html";
    QTest::newRow("no extension") << QStringList{"quillbrook"} << "quillbrook" << false
                                  << "quillbrook (2)";
    QTest::newRow("last dot") << QStringList{"pages.tar.gz"} << "pages.tar.gz" << false
                              << "pages.tar (2).gz";
    // A dot at the very start begins no extension, otherwise the result would be " (2).version".
    QTest::newRow("leading dot") << QStringList{".version"} << ".version" << false
                                 << ".version (2)";
    QTest::newRow("folder keeps its dot")
        << QStringList{"help.old"} << "help.old" << true << "help.old (2)";
    // %2 and %3 are also place markers of QString::arg, so a name put together by chained arg
    // calls could lose them.
    QTest::newRow("placeholders in name")
        << QStringList{"a%2%3.txt"} << "a%2%3.txt" << false << "a%2%3 (2).txt";
    // QFile::exists follows links and says false for this one, yet the name is taken in the
    // folder.
    QTest::newRow("dangling link takes the name")
        << QStringList{"@setup"} << "setup" << false << "setup (2)";
}

void FolderCopyTest::unusedName() {
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    for (const QString& entry : existing) {
        if (entry.startsWith(QLatin1Char('@'))) {
            // The target "nowhere" is not created, which is what leaves the link dangling.
            QVERIFY(QFile::link(folder.filePath("nowhere"), folder.filePath(entry.mid(1))));
            continue;
        }
        QFile file(folder.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The leading :: is needed because inside this slot the plain name means the slot itself.
    QCOMPARE(::unusedName(folder.path(), name, isFolder), expected);
}

void FolderCopyTest::copiesEverythingIntoAMissingFolder() {
    SeamRecorder seams;
    QTemporaryDir source;
    QTemporaryDir work;
    writeTree(source.path(), kDistribution);
    // Only one of the two programs is made executable, so the checks below tell permissions
    // carried over from permissions given to every file.
    QVERIFY(
        QFile::setPermissions(source.filePath("quillbrook"),
                              QFile::permissions(source.filePath("quillbrook")) | QFile::ExeOwner));
    // Neither "Programs" nor "Quillbrook" exists yet, so the copy has to make both levels.
    const QString destination = work.filePath("Programs/Quillbrook/");

    copyFolderContents(nullptr, source.path(), destination);

    QCOMPARE(readTree(destination), kDistribution);
    QVERIFY(QFileInfo(QDir(destination).filePath("quillbrook")).isExecutable());
    QVERIFY(!QFileInfo(QDir(destination).filePath("setup")).isExecutable());
    QCOMPARE(seams.texts(), QStringList());
}

void FolderCopyTest::copyIntoAnOccupiedFolderRenamesAndKeepsTheOriginals() {
    SeamRecorder seams;
    QTemporaryDir source;
    QTemporaryDir destination;
    writeTree(source.path(), {{"quillbrook", "new program"},
                              {"help/HELP1.html", "new help"},
                              {"readme.txt", "new readme"}});
    writeTree(
        destination.path(),
        {{"quillbrook", "old program"}, {"help/HELP1.html", "old help"}, {"notes.txt", "mine"}});

    copyFolderContents(nullptr, source.path(), destination.path());
    // The second copy meets the names the first one took: "quillbrook (2)" is there, so it goes on
    // to "quillbrook (3)", while readme.txt, free the first time, becomes "readme (2).txt". A
    // taken folder is not merged into but copied whole under a new name, as "help (2)" and then
    // "help (3)".
    copyFolderContents(nullptr, source.path(), destination.path());

    const FileTree expected = {
        {"quillbrook", "old program"},       {"quillbrook (2)", "new program"},
        {"quillbrook (3)", "new program"},   {"help", kFolder},
        {"help/HELP1.html", "old help"},     {"help (2)", kFolder},
        {"help (2)/HELP1.html", "new help"}, {"help (3)", kFolder},
        {"help (3)/HELP1.html", "new help"}, {"readme.txt", "new readme"},
        {"readme (2).txt", "new readme"},    {"notes.txt", "mine"},
    };
    QCOMPARE(readTree(destination.path()), expected);
    QCOMPARE(seams.texts(), QStringList());
}

void FolderCopyTest::entriesThatCannotBeCopiedAreReportedAndTheCopyGoesOn() {
    SeamRecorder seams;
    QTemporaryDir source;
    QTemporaryDir destination;
    // The names put the two bad entries between good ones in alphabetical order. The messages are
    // expected in that order, and d.txt and e have to arrive after them.
    writeTree(source.path(), {{"a.txt", "a"}, {"d.txt", "d"}, {"e/f.txt", "f"}});
    QVERIFY(QFile::link(source.filePath("missing"), source.filePath("b-link")));
    // An ordinary open of a FIFO for reading waits until someone writes to it, and nobody does
    // here, so a copy that simply opened it would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(source.filePath("c-fifo")).constData(), 0600), 0);

    copyFolderContents(nullptr, source.path(), destination.path());

    QCOMPARE(readTree(destination.path()),
             (FileTree{{"a.txt", "a"}, {"d.txt", "d"}, {"e", kFolder}, {"e/f.txt", "f"}}));
    QCOMPARE(seams.messages.size(), 2);
    QCOMPARE(seams.messages[0].kind, MessageKind::Error);
    QVERIFY2(seams.messages[0].text.contains(source.filePath("b-link")),
             qPrintable(seams.messages[0].text));
    QCOMPARE(seams.messages[1].kind, MessageKind::Error);
    QVERIFY2(seams.messages[1].text.contains(source.filePath("c-fifo")),
             qPrintable(seams.messages[1].text));
}

void FolderCopyTest::destinationInsideTheSourceIsNotCopiedIntoItself() {
    SeamRecorder seams;
    QTemporaryDir source;
    writeTree(source.path(), {{"quillbrook", "program"}, {"help/HELP1.html", "help"}});
    // Does not exist yet: the copy itself makes it, inside the very folder it is copying.
    const QString destination = source.filePath("installed");

    copyFolderContents(nullptr, source.path(), destination);

    // The tree has no "installed" entry within itself; the one message below names the folder that
    // was left out.
    QCOMPARE(readTree(destination),
             (FileTree{{"quillbrook", "program"}, {"help", kFolder}, {"help/HELP1.html", "help"}}));
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY2(seams.messages[0].text.contains(destination), qPrintable(seams.messages[0].text));
}

void FolderCopyTest::stoppingTheCopyLeavesTheRestUncopied() {
    // The user presses the progress window's cancel button while the first error is shown.
    SeamRecorder seams;
    // Runs inside the message call, while the copy is still under way. The copy does not hand out
    // its progress window, so it is looked up among the application's top-level windows.
    seams.onMessage = [] {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (auto* progress = qobject_cast<QProgressDialog*>(window))
                progress->cancel();
    };
    QTemporaryDir source;
    QTemporaryDir destination;
    // The dangling "a-link" made below sorts before these two, so its error comes first and the
    // cancel leaves nothing copied. A second message, or b.txt in the destination, would mean the
    // copy went on.
    writeTree(source.path(), {{"b.txt", "b"}, {"c/d.txt", "d"}});
    QVERIFY(QFile::link(source.filePath("missing"), source.filePath("a-link")));

    copyFolderContents(nullptr, source.path(), destination.path());

    QCOMPARE(seams.messages.size(), 1);
    QCOMPARE(readTree(destination.path()), FileTree());
}

QTEST_MAIN(FolderCopyTest)
#include "folder_copy_test.moc"
