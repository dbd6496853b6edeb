/*
 * Starts the application once through startUp in a temporary folder, then drives its real windows
 * with simulated clicks and keys and checks what is shown, listed and written to disk. Qt Test
 * runs the slots in the order they are declared, and they share one set of windows, one current
 * directory and one message recorder. A test that leaves the main window therefore comes back to
 * it, because the next one clicks buttons there. The opening checks also rely on the folder still
 * being empty.
 */
#include "app/file_list.h"
#include "app/folder_lists.h"
#include "app/start_up.h"
#include "app_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>

using namespace qb::app;
using namespace qb::app::test;

class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    // The folder has to be current before startUp runs, because a later test expects the file list
    // to begin there. A failed QVERIFY here makes Qt Test skip the test functions.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        std::filesystem::current_path(folder_.path().toStdString());
        recorder_.install();
        // The cast gives null unless the running application object is a QuillbrookApplication, so
        // this test cannot run under a plain QApplication.
        windows_ = startUp(*qobject_cast<QuillbrookApplication*>(QCoreApplication::instance()));
    }

    // Lets go of the windows while the application object still exists, which Qt requires of
    // widgets.
    void cleanupTestCase() { windows_ = {}; }

    void onlyTheMainWindowIsShown() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillbrook"));
        QCOMPARE(windows_.Form1->windowTitle(), QStringLiteral("Quillbrook"));
        QVERIFY(windows_.Form1->isVisible());
        QVERIFY(!windows_.Form3->isVisible());
        QVERIFY(!windows_.Form2->isVisible());
        QCOMPARE(windows_.Form3->windowTitle(), QStringLiteral("настройки"));
        QCOMPARE(windows_.Form2->windowTitle(), QStringLiteral("Удалить рекламу"));
        QCOMPARE(windows_.Form1->size(), QSize(825, 556));
    }

    void applyIsEnabledOnceAnEmptyFolderIsListed() {
        // The folder holds no page, yet its first reading enables both buttons.
        QCOMPARE(windows_.Form1->fileList()->count(), 0);
        QCOMPARE(windows_.Form1->fileList()->directory(),
                 std::filesystem::path(folder_.path().toStdString()));
        QVERIFY(child<QPushButton>(windows_.Form1.get(), "Button1")->isEnabled());
        QVERIFY(child<QPushButton>(windows_.Form1.get(), "Button3")->isEnabled());
    }

    // Goes down into "site" and back up through the folder list, checking after each step that the
    // file list and the process's current directory followed. Ending in the starting folder
    // restores the current directory for later tests.
    void theFolderListLeadsTheFileListAndTheCurrentDirectory() {
        const std::filesystem::path start(folder_.path().toStdString());
        std::filesystem::create_directory(start / "site");
        // The unnamed stream is destroyed at the end of this statement, so the page is written and
        // closed before any folder is read.
        std::ofstream(start / "site" / "x.htm") << "x";
        auto* folders = child<DirectoryListBox>(windows_.Form1.get(), "DirectoryListBox1");
        folders->setDirectory(start); // reads the new sub-folder
        const auto open = [folders](const QString& name) {
            // Rows are matched by their ending because text may stand before the name. The leading
            // space in the argument keeps " site" from also matching a folder such as "website".
            const QList<QListWidgetItem*> found = folders->findItems(name, Qt::MatchEndsWith);
            QCOMPARE(found.size(), 1);
            folders->setCurrentItem(found[0]);
            QTest::keyClick(folders, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        open(QStringLiteral(" site"));
        QCOMPARE(windows_.Form1->fileList()->directory(), start / "site");
        QCOMPARE(std::filesystem::current_path(), start / "site");
        QCOMPARE(windows_.Form1->fileList()->count(), 1);
        QCOMPARE(windows_.Form1->fileList()->item(0)->text(), QStringLiteral("x.htm"));

        // From inside "site", the starting folder is itself a row of the list, and opening that
        // row leads back up.
        open(QStringLiteral(" ") + QString::fromStdString(start.filename().string()));
        QCOMPARE(std::filesystem::current_path(), start);
        // Back in the first folder: "site" does not match the mask, so nothing is listed.
        QCOMPARE(windows_.Form1->fileList()->count(), 0);
    }

    // Uses a form of its own, since the shared main window has already read its list and enabled
    // both buttons.
    void creationDisablesApplyUntilTheListIsRead() {
        TForm1 unshown;
        QVERIFY(!child<QPushButton>(&unshown, "Button1")->isEnabled());
        QVERIFY(!child<QPushButton>(&unshown, "Button3")->isEnabled());
    }

    void windowsTakeTurns_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("back");
        QTest::newRow("settings") << "BitBtn1"
                                  << "Form3"
                                  << "Button1";
        QTest::newRow("ad remover") << "SpeedButton1"
                                    << "Form2"
                                    << "Button2";
    }
    void windowsTakeTurns() {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QFETCH(QString, back);
        // The casts give both branches one pointer type, which the conditional operator needs. Any
        // name other than "Form3" selects Form2.
        QWidget* other = window == "Form3" ? static_cast<QWidget*>(windows_.Form3.get())
                                           : static_cast<QWidget*>(windows_.Form2.get());
        QTest::mouseClick(windows_.Form1->findChild<QAbstractButton*>(opener), Qt::LeftButton);
        QVERIFY(other->isVisible());
        QVERIFY(!windows_.Form1->isVisible());
        QTest::mouseClick(other->findChild<QAbstractButton*>(back), Qt::LeftButton);
        QVERIFY(windows_.Form1->isVisible());
        QVERIFY(!other->isVisible());
    }

    // The main window is hidden while the ad remover window shows its messages; answering one
    // leaves the program running and the ad remover window shown.
    void aMessageAnsweredWhileTheMainWindowIsHiddenDoesNotEndTheProgram_data() {
        QTest::addColumn<QString>("page"); // the one listed page, selected; none when empty
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QString() << QStringLiteral("Вы не выбрали файл!");
        QTest::newRow("input error")
            << QStringLiteral("<p>no block</p>")
            << QStringLiteral("ОШИБКА ВВОДА!\nВ файле «a.htm» нет начала блока «<!-- ADV BEGIN "
                              "-->».\nОбработка остановлена на этом файле.\nРеклама удалена из "
                              "файлов до него: 0.\nФайлы в корзину не перемещались.");
        QTest::newRow("removed") << QStringLiteral("<!-- ADV BEGIN --><!-- ADV END -->")
                                 << QStringLiteral("Реклама удалена!Для дальнейшей обработки\r\n"
                                                   "нажмите выйти.");
    }
    void aMessageAnsweredWhileTheMainWindowIsHiddenDoesNotEndTheProgram() {
        QFETCH(QString, page);
        QFETCH(QString, message);
        // Each data row gets a folder named after its tag, so the "no file" row cannot see an
        // a.htm written by another row.
        const std::filesystem::path folder =
            std::filesystem::path(folder_.path().toStdString()) / QTest::currentDataTag();
        std::filesystem::create_directory(folder);
        if (!page.isEmpty()) {
            std::ofstream(folder / "a.htm") << page.toStdString();
        }
        FileListBox* list = windows_.Form1->fileList();
        list->setDirectory(folder);
        // In the "no file" row the list is empty, so there is no entry 0 to select and the message
        // about a missing choice is expected.
        list->selectEntry(0);
        QTest::mouseClick(child<QAbstractButton>(windows_.Form1.get(), "SpeedButton1"),
                          Qt::LeftButton);
        QVERIFY(!windows_.Form1->isVisible());

        // The real box, answered with OK once it is up.
        QStringList shown;
        messageBox = [&shown](MessageKind kind, const QString& text) {
            shown.append(text);
            // The timer must be set before the box is shown: showing it blocks in its own event
            // loop, and that loop is what runs the click on OK.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box->button(QMessageBox::Ok)->click();
                }
            });
            return showRealMessageBox(kind, text);
        };
        // Queued now, but run only once exec() below is processing events. The click returns after
        // the message has been answered, and only then does the 200 ms wait start. If closing the
        // box ended the program, exec() would return in that time with a code other than 7.
        QTimer::singleShot(0, [this] {
            QTest::mouseClick(child<QPushButton>(windows_.Form2.get(), "Button1"), Qt::LeftButton);
            QTimer::singleShot(200, [] { QCoreApplication::exit(7); });
        });
        const int exitCode = QCoreApplication::exec();
        // The lambda refers to the local list "shown", so it must not stay in messageBox after
        // this function returns.
        recorder_.install();

        QCOMPARE(exitCode, 7); // ended by the test, not by the closed box
        QCOMPARE(shown, QStringList{message});
        QVERIFY(windows_.Form2->isVisible());
        QVERIFY(!windows_.Form1->isVisible());
        QTest::mouseClick(child<QPushButton>(windows_.Form2.get(), "Button2"), Qt::LeftButton);
        QVERIFY(windows_.Form1->isVisible());
    }

    // The window manager may close a window that has no close box of its own: the main window
    // comes back where it stood, as by the window's own way back. Each window opens centred
    // over the main window.
    void aWindowClosedByTheWindowSystemGoesBackToTheMainWindow_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        QTest::newRow("settings") << "BitBtn1"
                                  << "Form3";
        QTest::newRow("ad remover") << "SpeedButton1"
                                    << "Form2";
    }
    void aWindowClosedByTheWindowSystemGoesBackToTheMainWindow() {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QWidget* other = window == "Form3" ? static_cast<QWidget*>(windows_.Form3.get())
                                           : static_cast<QWidget*>(windows_.Form2.get());
        const QPoint mainPlace(40, 30);
        // A known place, so that the last check can tell a restored position from a default one.
        windows_.Form1->move(mainPlace);
        QTest::mouseClick(windows_.Form1->findChild<QAbstractButton*>(opener), Qt::LeftButton);
        QVERIFY(other->isVisible());
        QVERIFY(!windows_.Form1->isVisible());
        QCOMPARE(other->frameGeometry().center(), windows_.Form1->frameGeometry().center());

        // What a window manager's close button sends: a close event from the window system.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // The event goes to the QWindow behind the widget rather than to the widget itself. That
        // window exists only once the widget has been shown, hence the opening click first.
        QCoreApplication::sendEvent(other->windowHandle(), &close);
        QVERIFY(!other->isVisible());
        QVERIFY(windows_.Form1->isVisible());
        QCOMPARE(windows_.Form1->pos(), mainPlace);
    }

    void settingsBoxSwitchesLinkChecking() {
        QVERIFY(!windows_.Form1->options().checkLinks);
        auto* box = child<QCheckBox>(windows_.Form3.get(), "CheckBox1");
        QVERIFY(!box->isChecked());
        // A check box reacts only on its indicator and label, so the click aims near the left
        // edge; the default point, the centre, could fall on empty space in a wide box. The second
        // click puts the option back to off for later tests.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(windows_.Form1->options().checkLinks);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!windows_.Form1->options().checkLinks);
    }

    // Clicks the button in Form2 without opening that window, which shows that it works on the
    // list and selection held by Form1.
    void theAdRemoverWorksOnTheMainWindowsList() {
        const std::filesystem::path folder =
            std::filesystem::path(folder_.path().toStdString()) / "ads";
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "a.htm")
            << "<p>one</p><!-- ADV BEGIN --><img src=\"ad.gif\"><!-- ADV END --><p>two</p>";
        FileListBox* list = windows_.Form1->fileList();
        list->setDirectory(folder);
        list->selectEntry(0);
        // Earlier tests may have left messages in the recorder, and the final comparison expects
        // exactly one.
        recorder_.boxes.clear();
        QTest::mouseClick(child<QPushButton>(windows_.Form2.get(), "Button1"), Qt::LeftButton);

        std::ifstream page(folder / "a.htm", std::ios::binary);
        // The markers go together with what stands between them: "<p>one</p>", the block with its
        // image, "<p>two</p>" becomes "<p>one</p><p>two</p>". The empty braces make the end
        // iterator, so the whole file is compared.
        QCOMPARE(std::string(std::istreambuf_iterator<char>(page), {}),
                 std::string("<p>one</p><p>two</p>"));
        QCOMPARE(recorder_.texts(),
                 QStringList{QStringLiteral("Реклама удалена!Для дальнейшей обработки\r\n"
                                            "нажмите выйти.")});
    }

  private:
    QTemporaryDir folder_;
    MessageRecorder recorder_;
    Windows windows_;
};

QB_APP_TEST_MAIN(StartUpTest)
#include "start_up_test.moc"
