/*
 * Tests the way from F1 to the right section of the help page: which context a control leads to,
 * whether the pages hold that section, where the page is looked for, and how a desktop opener is
 * brought to it. The program's windows are started once and shared by the tests; showHelpTopic is
 * replaced meanwhile by a function that only notes the context, so F1 opens nothing. The later
 * tests call the lookup, the redirect and the opener directly, with temporary folders and changed
 * environment variables in place of the user's own.
 */
#include "app/help.h"
#include "app/start_up.h"
#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace qb::app;
using namespace qb::app::test;
using qb::toolkit::Language;

namespace {

// An environment variable set (or, given an empty value, unset) for one test and put back after.
class ScopedVariable {
  public:
    // The old state is read in the initializer list, before the body changes the variable. The
    // name is kept as a pointer, so it must outlive the object; a string literal does.
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        // The value is encoded as a file name, because the variables set here hold paths.
        value.isEmpty() ? qunsetenv(name) : qputenv(name, QFile::encodeName(value));
    }
    // had_ tells a variable that was set but empty from one that was not set: saved_ is empty in
    // both cases, but only the first may be set again.
    ~ScopedVariable() { had_ ? qputenv(name_, saved_) : qunsetenv(name_); }
    // A copy would put the old value back a second time, perhaps after another object had changed
    // the variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Relative file names now lead into the temporary folder, so whatever the program reads or
        // writes by such a name stays away from the folder the test was started in.
        std::filesystem::current_path(folder_.path().toStdString());
        recorder_.install();
        // Both the message recorder and this hook are in place before the windows are started.
        showHelpTopic = [this](int context) { shown_.append(context); };
        windows_ = startUp(*qobject_cast<QuillbrookApplication*>(QCoreApplication::instance()));
    }

    void cleanupTestCase() {
        // The windows are destroyed while the application object still exists, as Qt requires of
        // widgets.
        windows_ = {};
        // The replaced function holds a pointer to this test object, so it must not stay behind in
        // the global hook.
        showHelpTopic = openRealHelpTopic;
    }

    // Qt Test calls this before each test and each data row, so a row sees only the contexts its
    // own key press brought.
    void init() { shown_.clear(); }

    // An empty list means that F1 must show nothing at all. The other rows expect exactly one
    // context, which may come from the control itself or from what surrounds it: CheckBox25 gets
    // the 8 of its group.
    void f1ShowsTheContextOfTheNearestControl_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("settings check box uses its window's") << "Form3"
                                                              << "CheckBox1" << QList<int>{1};
        QTest::newRow("settings button") << "Form3"
                                         << "Button1" << QList<int>{1};
        QTest::newRow("drive list: nothing") << "Form1"
                                             << "DriveComboBox1" << QList<int>{};
        QTest::newRow("remove group: nothing") << "Form1"
                                               << "CheckBox17" << QList<int>{};
        QTest::newRow("property box uses its group's") << "Form1"
                                                       << "CheckBox25" << QList<int>{8};
        QTest::newRow("folder list") << "Form1"
                                     << "DirectoryListBox1" << QList<int>{2};
        QTest::newRow("file list") << "Form1"
                                   << "FileListBox1" << QList<int>{7};
        QTest::newRow("apply") << "Form1"
                               << "Button1" << QList<int>{5};
        QTest::newRow("ad remover button") << "Form1"
                                           << "SpeedButton1" << QList<int>{9};
        QTest::newRow("refresh: nothing") << "Form1"
                                          << "SpeedButton10" << QList<int>{};
        QTest::newRow("ad remover edit") << "Form2"
                                         << "Edit1" << QList<int>{9};
    }
    void f1ShowsTheContextOfTheNearestControl() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QList<int>, expected);
        // Any name other than Form1 and Form2 means Form3.
        QWidget* form = window == "Form1"   ? static_cast<QWidget*>(windows_.Form1.get())
                        : window == "Form2" ? static_cast<QWidget*>(windows_.Form2.get())
                                            : static_cast<QWidget*>(windows_.Form3.get());
        // The control is found by its object name, at any depth inside the window.
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        // The key goes straight to the control and is handled before the call returns, so shown_
        // can be compared at once.
        QTest::keyClick(widget, Qt::Key_F1);
        QCOMPARE(shown_, expected);
    }

    void everyContextHasItsSectionInTheHelpPage() {
        QFile page(QStringLiteral(QB_HELP_PAGE));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        std::set<int> contexts;
        for (QWidget* form : {static_cast<QWidget*>(windows_.Form1.get()),
                              static_cast<QWidget*>(windows_.Form2.get()),
                              static_cast<QWidget*>(windows_.Form3.get())}) {
            // The window is asked separately, since findChildren returns only what lies inside it.
            contexts.insert(resolvedHelpContext(form));
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                contexts.insert(resolvedHelpContext(widget));
            }
        }
        // Context 0 is taken out, so no section with that id is looked for.
        contexts.erase(0);
        // The set must match exactly: a context that a control loses or gains fails here, even if
        // the page has a section for it.
        QCOMPARE(contexts, std::set<int>({1, 2, 3, 5, 6, 7, 8, 9, 80}));
        for (int context : contexts) {
            // The closing quote is part of the search, so id="80" does not pass for id="8".
            QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(context)),
                     qPrintable(QString::number(context)));
        }
    }

    // F1 opens the page of the windows' language at the same anchor: the English page has every
    // anchor of the Russian one, and no other.
    void bothHelpPagesHoldTheSameAnchors() {
        const auto anchors = [](const QString& path) {
            QFile page(path);
            if (!page.open(QIODevice::ReadOnly)) {
                // QVERIFY returns without a value and cannot be used in a lambda that returns a
                // set, so an unreadable page ends the run.
                qFatal("cannot read %s", qPrintable(path));
            }
            // The id of a tag, not one of an example in the text ("&lt;a id=...").
            static const QRegularExpression anchor(
                QStringLiteral("<[A-Za-z][^<>]*\\sid=\"([^\"]+)\""));
            std::set<QString> ids;
            for (const QRegularExpressionMatch& match :
                 anchor.globalMatch(QString::fromUtf8(page.readAll()))) {
                // Group 1 is the text between the quotes: a tag such as <h2 class="x" id="7">
                // gives 7. An example written with "&lt;" has no real "<" to start a match.
                ids.insert(match.captured(1));
            }
            return ids;
        };
        const std::set<QString> russian = anchors(QStringLiteral(QB_HELP_PAGE));
        // Two empty sets would be equal, so a known anchor must be found first; this shows that
        // the pattern still fits the page.
        QVERIFY(russian.count(QStringLiteral("80")) == 1);
        QCOMPARE(anchors(QStringLiteral(QB_ENGLISH_HELP_PAGE)), russian);
    }

    // The help page is looked up from the executable's folder: beside it first (the build tree,
    // the distribution folder, an installation by setup), then where the packages put it; the
    // English page lies in the help folder's en/.
    void helpPageIsFoundFromTheProgramFolder_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("expected");
        // The paths are relative to a root made anew for each row, in which usr/bin plays the
        // program's folder.
        const QString beside = QStringLiteral("usr/bin/help/HELP1.html");
        const QString installed = QStringLiteral("usr/share/quillbrook/help/HELP1.html");
        const QString englishBeside = QStringLiteral("usr/bin/help/en/HELP1.html");
        const QString englishInstalled = QStringLiteral("usr/share/quillbrook/help/en/HELP1.html");
        const Language ru = Language::russian;
        const Language en = Language::english;
        QTest::newRow("beside the program wins") << ru << QStringList{beside, installed} << beside;
        QTest::newRow("installed by the package") << ru << QStringList{installed} << installed;
        QTest::newRow("none: the installed one is named") << ru << QStringList{} << installed;
        // An English page is never replaced by the Russian one: with only Russian pages present,
        // the answer is still the English path, which the caller can then report as missing.
        QTest::newRow("English beside the program")
            << en << QStringList{beside, englishBeside, englishInstalled} << englishBeside;
        QTest::newRow("English installed, not the Russian beside")
            << en << QStringList{beside, englishInstalled} << englishInstalled;
        QTest::newRow("English none: the installed one is named")
            << en << QStringList{installed} << englishInstalled;
    }
    void helpPageIsFoundFromTheProgramFolder() {
        QFETCH(Language, language);
        QFETCH(QStringList, pages);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString& page : pages) {
            const QString path = root.filePath(page);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            // Opening for writing creates the file, and it stays empty: the lookup needs only its
            // presence.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The first argument is the folder of the executable, not the executable. With no page at
        // all a path still comes back, so the answer alone does not prove that the file exists.
        QCOMPARE(helpFilePathFor(root.filePath(QStringLiteral("usr/bin")), language),
                 root.filePath(expected));
    }

    // The desktop's opener drops a file URL's "#7": F1 hands it a page of ours instead, kept
    // where only this user can read it, which sends the browser on to the section.
    void redirectPageLeadsToTheSectionFromAPrivateFolder_data() {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("XDG_RUNTIME_DIR") << true;
        QTest::newRow("no XDG_RUNTIME_DIR: a temporary folder") << false;
    }
    void redirectPageLeadsToTheSectionFromAPrivateFolder() {
        QFETCH(bool, runtimeFolder);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // An empty value unsets the variable, which is the second row's case. Being declared after
        // runtime, this object puts the old value back before that folder is removed.
        const ScopedVariable variable("XDG_RUNTIME_DIR",
                                      runtimeFolder ? runtime.path() : QString());
        const QString page = QStringLiteral(QB_HELP_PAGE);
        const QString redirect = writeHelpRedirect(page, 7);
        QVERIFY(!redirect.isEmpty());
        const QString folder = QFileInfo(redirect).path();
        if (runtimeFolder) {
            QCOMPARE(folder, runtime.filePath(QStringLiteral("quillbrook")));
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask drops the file type and keeps the permission bits: 0700 lets the owner alone
        // list, enter and change the folder. This is checked in both rows, while the folder's
        // place is checked only for the runtime folder.
        QCOMPARE(status.st_mode & 07777, 0700u);

        QFile file(redirect);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QUrl target = QUrl::fromLocalFile(page);
        target.setFragment(QStringLiteral("7"));
        const QString url = target.toString(QUrl::FullyEncoded);
        QVERIFY(url.startsWith(QStringLiteral("file:///")) && url.endsWith(QStringLiteral("#7")));
        QVERIFY2(
            html.contains(
                QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\">").arg(url)),
            qPrintable(html));
        // The same address is also an ordinary link, for a browser that does not follow the
        // refresh.
        QVERIFY2(html.contains(QStringLiteral("<a href=\"%1\">").arg(url)), qPrintable(html));
    }

    // What F1 tells the user, with a stand-in opener first in PATH that records what it was
    // given and exits with the given status at once; none in PATH when the status is empty.
    void helpThatCannotBeShownSaysWhy_data() {
        // An empty openerExit means that no opener is made, and an empty expected text that no
        // message may appear.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("openerExit");
        QTest::addColumn<QString>("expected");
        const QString page = QStringLiteral(QB_HELP_PAGE);
        QTest::newRow("opener fails at once")
            << page << "1"
            << QStringLiteral("Не удалось открыть «%1»: программа xdg-open завершилась с "
                              "ошибкой (код 1).")
                   .arg(page);
        QTest::newRow("opener shows the page") << page << "0" << QString();
        QTest::newRow("no opener")
            << page << QString()
            << QStringLiteral("Не удалось показать справку: не найдена программа, которая "
                              "открывает страницы (браузер или xdg-open).");
        // The opener would succeed here, so the message can come only from the check for the page
        // itself. No test puts a page of this name into folder_.
        QTest::newRow("no help page")
            << folder_.filePath(QStringLiteral("HELP1.html")) << "0"
            << QStringLiteral("Не удалось показать справку: нет файла справки %1.")
                   .arg(folder_.filePath(QStringLiteral("HELP1.html")));
    }
    void helpThatCannotBeShownSaysWhy() {
        QFETCH(QString, page);
        QFETCH(QString, openerExit);
        QFETCH(QString, expected);
        QTemporaryDir bin;
        QTemporaryDir runtime;
        QVERIFY(bin.isValid() && runtime.isValid());
        const QString record = bin.filePath(QStringLiteral("opened"));
        if (!openerExit.isEmpty()) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // The script writes its argument to a ".part" file and then renames it, so the record
            // appears only when complete. mv needs its full path because PATH will hold nothing
            // but this folder; printf is built into the usual shells. Both arguments go into one
            // arg call, so a "%2" inside the path would not be replaced.
            opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part'\n"
                                        "/bin/mv '%1.part' '%1'\nexit %2\n")
                             .arg(record, openerExit)
                             .toUtf8());
            // Closing writes the buffered script to disk, and Linux refuses to run a file that is
            // still open for writing.
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // PATH holds this folder alone, so the desktop's real opener cannot be found and started.
        const ScopedVariable path("PATH", bin.path());
        const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime.path());
        // The recorder is shared by all tests, and messages of an earlier row would spoil the
        // comparison below.
        recorder_.boxes.clear();

        openHelpTopic(page, 7);
        if (QFileInfo::exists(page) && !openerExit.isEmpty()) {
            // The opener is a process of its own, so its record is waited for while events are
            // handled.
            QTRY_VERIFY(QFileInfo::exists(record));
            QFile opened(record);
            QVERIFY(opened.open(QIODevice::ReadOnly));
            // The opener must get the redirect page and not the help page, for only the redirect
            // carries the section.
            QCOMPARE(QString::fromUtf8(opened.readAll()),
                     runtime.filePath(QStringLiteral("quillbrook/help-7.html")));
        }
        if (expected.isEmpty()) {
            QTest::qWait(300); // a report of the opener's end would come by now
            QVERIFY2(recorder_.boxes.isEmpty(), qPrintable(recorder_.texts().join('\n')));
        } else {
            // The opener's exit code becomes known only after it has ended, so the message may
            // come after openHelpTopic returned. The whole list is compared: a second message
            // would fail too.
            QTRY_COMPARE(recorder_.texts(), QStringList{expected});
            QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        }
    }

  private:
    QTemporaryDir folder_;
    MessageRecorder recorder_;
    // The contexts F1 asked for since init() last emptied the list, in order.
    QList<int> shown_;
    Windows windows_;
};

QB_APP_TEST_MAIN(HelpTest)
#include "help_test.moc"
