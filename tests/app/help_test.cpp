/*
 * Checks the way from F1 to the help page: which context number a control asks for, whether the
 * HTML page has a section for it, where the page is looked up, and what is said when it cannot be
 * shown. The real windows are started once and shared by the tests. showHelpTopic is a replaceable
 * function; here it collects the numbers in shown_, which init() empties before each run, and the
 * real one is put back at the end.
 */
#include "app/help.h"
#include "app/start_up.h"
#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <set>

using namespace qb::app;
using namespace qb::app::test;

class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Done before start-up, so that a relative path used from here on leads into the temporary
        // folder.
        std::filesystem::current_path(folder_.path().toStdString());
        recorder_.install();
        showHelpTopic = [this](int context) { shown_.append(context); };
        // The result of the cast is dereferenced, so the application object has to be a
        // QuillbrookApplication; with a plain QApplication the cast would give null.
        windows_ = startUp(*qobject_cast<QuillbrookApplication*>(QCoreApplication::instance()));
    }

    void cleanupTestCase() {
        // The windows go first, while the recording hook is still in place. The hook captures
        // this, so it must not stay installed longer than the test object lives.
        windows_ = {};
        showHelpTopic = openRealHelpTopic;
    }

    void init() { shown_.clear(); }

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
        // A name other than Form1 and Form2 selects Form3, so a mistyped window in a data row ends
        // up there.
        QWidget* form = window == "Form1"   ? static_cast<QWidget*>(windows_.Form1.get())
                        : window == "Form2" ? static_cast<QWidget*>(windows_.Form2.get())
                                            : static_cast<QWidget*>(windows_.Form3.get());
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        // The key goes straight to the control, whichever has the focus. An empty expected list
        // means that the hook was not called at all, not that it was called with 0.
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
            contexts.insert(resolvedHelpContext(form));
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                contexts.insert(resolvedHelpContext(widget));
            }
        }
        // 0 stands for no context, so it needs no section in the page.
        contexts.erase(0);
        // The set is exact. A control with a new context number has to be entered here, and the
        // page needs a section for it, as id="5" for context 5.
        QCOMPARE(contexts, std::set<int>({1, 2, 3, 5, 6, 7, 8, 9, 80}));
        for (int context : contexts) {
            QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(context)),
                     qPrintable(QString::number(context)));
        }
    }

    // The help page is looked up from the executable's folder: beside it first (the build tree,
    // the distribution folder, an installation by setup), then where the packages put it.
    void helpPageIsFoundFromTheProgramFolder_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("expected");
        const QString beside = QStringLiteral("usr/bin/help/HELP1.html");
        const QString installed = QStringLiteral("usr/share/quillbrook/help/HELP1.html");
        QTest::newRow("beside the program wins") << QStringList{beside, installed} << beside;
        QTest::newRow("installed by the package") << QStringList{installed} << installed;
        QTest::newRow("none: the installed one is named") << QStringList{} << installed;
    }
    void helpPageIsFoundFromTheProgramFolder() {
        QFETCH(QStringList, pages);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Empty files are enough, since the lookup goes by where a page exists and not by what is
        // in it.
        for (const QString& page : pages) {
            const QString path = root.filePath(page);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // For the program folder usr/bin the installed page is two levels apart, under usr/share.
        // Plain strings are compared, so the result must have the step up already resolved, with
        // no ".." left in it.
        QCOMPARE(helpFilePathFor(root.filePath(QStringLiteral("usr/bin"))),
                 root.filePath(expected));
    }

    // Where no program can show the help page (here the test platform opens nothing), F1 says
    // so in a message box.
    void helpThatCannotBeShownSaysWhy() {
        // init() empties shown_ but not the recorder, so boxes of earlier tests are dropped here.
        recorder_.boxes.clear();
        // Called directly, because F1 would end in the recording hook.
        openRealHelpTopic(5);
        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        // Just the opening is fixed; the reason that follows it may vary.
        QVERIFY2(
            recorder_.boxes[0].second.startsWith(QStringLiteral("Не удалось показать справку: ")),
            qPrintable(recorder_.boxes[0].second));
    }

  private:
    QTemporaryDir folder_;
    MessageRecorder recorder_;
    QList<int> shown_;
    Windows windows_;
};

QB_APP_TEST_MAIN(HelpTest)
#include "help_test.moc"
