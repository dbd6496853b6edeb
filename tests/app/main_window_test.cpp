#include "app/ad_removal_window.h"
#include "app/command_thread.h"
#include "app/file_list.h"
#include "app/folder_lists.h"
#include "app/main_window.h"
#include "app/pie_gauge.h"
#include "app_test_support.h"
#include "pageio/page_backup.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>

using namespace qb::app;
using namespace qb::app::test;
namespace fs = std::filesystem;

namespace {

// Read as binary, so line ends are compared as they are on disk. A file that cannot be opened
// reads as an empty string, which is why the tests ask fs::exists when a file has to be absent.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records the gauge's position each time it is drawn.
class GaugePaintWatch : public QObject {
  public:
    // Both the gauge and the list are borrowed and have to outlive the watch. Qt drops the event
    // filter by itself when the watch is destroyed.
    GaugePaintWatch(PieGauge* gauge, QList<int>& drawn) : gauge_(gauge), drawn_(drawn) {
        gauge->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the paint event before the gauge does, so the position noted is the one
        // about to be drawn.
        if (watched == gauge_ && event->type() == QEvent::Paint) {
            drawn_.append(gauge_->progress());
        }
        // False lets the event go on to the gauge; true would swallow it and nothing would be
        // drawn.
        return false;
    }

  private:
    PieGauge* gauge_;
    QList<int>& drawn_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(start_.isValid());
        fs::current_path(start_.path().toStdString());
        // Deletes go to a trash of the test's own, on the pages' disk, never the real user's.
        home_ = fs::path(start_.path().toStdString()) / "home";
        fs::create_directories(home_ / "data");
        qputenv("HOME", QByteArray::fromStdString(home_.string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home_ / "data").string()));
        recorder_.install();
        form_ = std::make_unique<TForm1>();
        form_->show();
        list_ = form_->fileList();
    }

    void cleanupTestCase() { form_.reset(); }

    // Runs before each test function and each data row. The window keeps its state from the run
    // before, so a test has to call listFolder() before it can rely on the rows.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        recorder_.boxes.clear();
        // Some tests leave a handler that captures their local variables by reference. It must be
        // gone before the next message, or it would write to variables that no longer exist.
        recorder_.onMessage = nullptr;
    }

    // "удалить" in the ad remover window cuts the block out of the pages selected in the main
    // window, deletes the file the block names in the page's folder, and keeps backups.
    void adRemoverCutsTheBlockOutOfTheSelectedPages() {
        const std::string block = "<!-- ADV BEGIN --><img src=\"ad.gif\"><!-- ADV END -->";
        write("a.htm", "<p>one</p>" + block + "<p>two</p>");
        write("b.htm", "untouched " + block);
        write("c.htm", "<p>three</p>" + block);
        write("ad.gif", "GIF");
        listFolder();
        click(rowOf("a.htm"));
        click(rowOf("c.htm"), Qt::ControlModifier);
        TForm2 form2(form_.get(), list_);
        QCOMPARE(child<QLineEdit>(&form2, "Edit1")->text(), QStringLiteral("!-- ADV BEGIN --"));
        // While its message is up, the command is still running and the window is locked, and
        // closing it through the window system is refused.
        bool lockedAtMessage = false;
        recorder_.onMessage = [&](const QString&) {
            lockedAtMessage = commandRunning() &&
                              !child<QPushButton>(&form2, "Button1")->isEnabled() &&
                              !child<QPushButton>(&form2, "Button2")->isEnabled() &&
                              !child<QLineEdit>(&form2, "Edit1")->isEnabled() && !form2.close();
        };
        form2.show();
        QTest::mouseClick(child<QPushButton>(&form2, "Button1"), Qt::LeftButton);
        recorder_.onMessage = nullptr;
        QVERIFY(lockedAtMessage);
        QVERIFY(child<QPushButton>(&form2, "Button1")->isEnabled());
        QVERIFY(child<QLineEdit>(&form2, "Edit1")->isEnabled());

        QCOMPARE(readFile(path("a.htm")), std::string("<p>one</p><p>two</p>"));
        QCOMPARE(readFile(path("a.htm~")), "<p>one</p>" + block + "<p>two</p>");
        QCOMPARE(readFile(path("c.htm")), std::string("<p>three</p>"));
        QCOMPARE(readFile(path("b.htm")), "untouched " + block);
        QVERIFY(!fs::exists(path("ad.gif")));
        QCOMPARE(recorder_.texts(),
                 QStringList{QStringLiteral("Реклама удалена!Для дальнейшей обработки\r\n"
                                            "нажмите выйти.")});

        // A second run finds no block: the input error, and the page stays as it is.
        recorder_.boxes.clear();
        QTest::mouseClick(child<QPushButton>(&form2, "Button1"), Qt::LeftButton);
        QCOMPARE(recorder_.texts(),
                 QStringList{QStringLiteral("ОШИБКА ВВОДА!\nВ файле «a.htm» нет начала блока «<!-- "
                                            "ADV BEGIN -->».\nОбработка остановлена на этом "
                                            "файле.\nРеклама удалена из файлов до него: 0.\nФайлы "
                                            "в корзину не перемещались.")});
        QCOMPARE(readFile(path("a.htm")), std::string("<p>one</p><p>two</p>"));
    }

    void applyCleansTheSelectedPagesAndSkipsFolders() {
        const std::string page = "<html><body><span>text</span></body></html>";
        write("a.htm", page);
        write("b.htm", page);
        write("c.htm", page);
        fs::create_directory(path("d.htm"));
        listFolder();
        // Folders are listed in brackets after the files, so the rows are a.htm 0, b.htm 1, c.htm
        // 2 and the folder 3. The folder is selected below along with the two pages.
        QCOMPARE(list_->item(3)->text(), QStringLiteral("[d.htm]"));
        click(0);
        click(2, Qt::ControlModifier);
        click(3, Qt::ControlModifier);

        QList<int> gaugeAtMessage;
        recorder_.onMessage = [&](const QString&) {
            gaugeAtMessage.append(child<PieGauge>(form_.get(), "Gauge1")->progress());
        };
        QTest::mouseClick(child<QPushButton>(form_.get(), "Button1"), Qt::LeftButton);

        const QString done = QStringLiteral("Операция выполнена!");
        // Three entries are selected but two messages are expected: the folder is passed over
        // without a word.
        QCOMPARE(recorder_.texts(), QStringList({done, done}));
        // At each message the gauge stands at its end, and it returns to 0 when the whole command
        // is over. It therefore has to be read from within the handler; afterwards the 100 can no
        // longer be seen.
        QCOMPARE(gaugeAtMessage, QList<int>({100, 100}));
        QCOMPARE(child<PieGauge>(form_.get(), "Gauge1")->progress(), 0);
        QVERIFY(!child<QPushButton>(form_.get(), "Button1")->isEnabled());
        QVERIFY(!child<QPushButton>(form_.get(), "Button3")->isEnabled());

        QCOMPARE(readFile(path("a.htm~")), page);
        QCOMPARE(readFile(path("c.htm~")), page);
        QVERIFY(!fs::exists(path("b.htm~")));
        QVERIFY(readFile(path("a.htm")).find("<span") == std::string::npos);
        QCOMPARE(readFile(path("b.htm")), page);
        QVERIFY(fs::is_directory(path("d.htm")));
        QVERIFY(!fs::exists(path("d.htm~")));
        QVERIFY(!fs::exists(path("Ссылки.txt"))); // link checking starts off
        // The list shows the backups; the last cleaned page stays selected.
        QCOMPARE(entryTexts(),
                 QStringList({"a.htm", "a.htm~", "b.htm", "c.htm", "c.htm~", "[d.htm]"}));
        // c.htm was in row 2 and is now in row 3, because a.htm~ has come in above it. The
        // selection follows the page, not the old row number.
        QCOMPARE(selectedRows(), std::set<int>({3}));
    }

    // A long command runs beside the window: the event loop turns (a timer fires), the gauge is
    // drawn at its steps, and everything that would start a second command or end the program
    // is refused until the command is over.
    void aLongCommandKeepsTheWindowAlive() {
        // Each paragraph is 60 bytes, so 20000 of them make a page of about 1.2 MB. The command
        // has to last long enough for the 1 ms timer to fire and the gauge to be painted midway; a
        // small page could be over before either happens.
        std::string page = "<html><body>";
        for (int i = 0; i < 20000; ++i) {
            page += "<p><img src=\"a.gif\" alt=\"x\" width=\"1\"><span>text</span></p>\n";
        }
        page += "</body></html>";
        write("a.htm", page);
        write("b.htm", page);
        listFolder();
        click(0);
        click(1, Qt::ControlModifier);

        QWidget* window = form_.get();
        const QList<QWidget*> commands{child<QPushButton>(window, "Button1"),
                                       child<QPushButton>(window, "Button3"),
                                       child<QPushButton>(window, "Button2"),
                                       child<QWidget>(window, "SpeedButton2"),
                                       child<QWidget>(window, "SpeedButton1"),
                                       child<QWidget>(window, "BitBtn1"),
                                       child<QWidget>(window, "SpeedButton6"),
                                       child<QWidget>(window, "GroupBox1"),
                                       list_};
        // In Qt a widget inside a disabled parent counts as disabled too, so it makes no
        // difference whether a control is locked by itself or through its group.
        const auto anyEnabled = [&] {
            return std::any_of(commands.begin(), commands.end(),
                               [](QWidget* control) { return control->isEnabled(); });
        };
        int ticksDuringCommand = 0;
        bool unlockedDuringCommand = false;
        bool closedDuringCommand = false;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&] {
            // The timer is started before the click, so ticks outside the command are ignored.
            if (!commandRunning()) {
                return;
            }
            ++ticksDuringCommand;
            // The old value is kept by the ||, so one lapse at one tick is enough to fail the test
            // at the end.
            unlockedDuringCommand = unlockedDuringCommand || anyEnabled();
            // Tries to start a second command while the first is running. A command that got
            // through would show in the count of messages below.
            QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
            QTest::mouseClick(child<QWidget>(window, "SpeedButton2"), Qt::LeftButton);
            // Evaluated from left to right: once a close has succeeded, close() is not called
            // again. The visibility check also catches a window that was hidden although close()
            // said no.
            closedDuringCommand = closedDuringCommand || window->close() || !window->isVisible();
        });
        QList<int> gaugeDrawn;
        // Declared after gaugeDrawn, so the watch is destroyed before the list it writes to.
        GaugePaintWatch watch(child<PieGauge>(window, "Gauge1"), gaugeDrawn);
        recorder_.onMessage = [&](const QString&) {
            // The command waits for the box: it is still running, and still locked.
            unlockedDuringCommand = unlockedDuringCommand || !commandRunning() || anyEnabled();
        };
        timer.start();
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        timer.stop();

        // Without at least one tick the two flags below would be false simply because nobody had
        // looked.
        QVERIFY(ticksDuringCommand > 0);
        QVERIFY(!unlockedDuringCommand);
        QVERIFY(!closedDuringCommand);
        // 0 and 100 alone would not show progress, as they are the positions at rest and at the
        // end.
        QVERIFY2(std::any_of(gaugeDrawn.begin(), gaugeDrawn.end(),
                             [](int position) { return position > 0 && position < 100; }),
                 "the gauge was never drawn between 0 and 100");
        // One command ran: one message per page; each page cleaned once, its backup the original.
        const QString done = QStringLiteral("Операция выполнена!");
        QCOMPARE(recorder_.texts(), QStringList({done, done}));
        QCOMPARE(readFile(path("a.htm~")), page);
        QCOMPARE(readFile(path("b.htm~")), page);
        // Afterwards the controls are back, except "применить" and "OK", which the finished
        // command leaves disabled.
        QVERIFY(child<QPushButton>(window, "Button2")->isEnabled());
        QVERIFY(list_->isEnabled());
        QVERIFY(!child<QPushButton>(window, "Button1")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "Button3")->isEnabled());
    }

    void applyWithLinkCheckingStartsWithTheConnectivityMessage() {
        write("a.htm", "<html><body><p  >no links here</p></body></html>");
        listFolder();
        click(0);
        qb::CleaningOptions options;
        options.checkLinks = true;
        form_->setOptions(options);
        QTest::mouseClick(child<QPushButton>(form_.get(), "Button1"), Qt::LeftButton);
        form_->setOptions(qb::CleaningOptions());

        const QStringList texts = recorder_.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0] == QStringLiteral("Вы подключены к интернету.") ||
                     texts[0].startsWith(QStringLiteral("Нет подключения к интернету.")),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], QStringLiteral("Операция выполнена!"));
        QVERIFY(fs::exists(path("Ссылки.txt")));
        QVERIFY(fs::exists(path("a.htm~")));
    }

    void linkReportSaysOkOnlyWhereTheFileAndItsFragmentExist() {
        write("a.htm", "<a href=\"b.htm\">1</a> <a href=\"b.htm#part\">2</a> "
                       "<a href=\"b.htm#gone\">3</a> <a href=\"c.htm#part\">4</a>");
        write("b.htm", "<p><a name=\"part\">b</a></p>");
        listFolder();
        click(rowOf("a.htm"));
        qb::CleaningOptions options;
        options.checkLinks = true;
        form_->setOptions(options);
        QTest::mouseClick(child<QPushButton>(form_.get(), "Button1"), Qt::LeftButton);
        form_->setOptions(qb::CleaningOptions());

        const std::string report = readFile(path("Ссылки.txt"));
        const std::string lines = report.substr(report.find(" :\r\n\r\n") + 6);
        QCOMPARE(lines, std::string("ext  \"b.htm\"     OK\r\n"
                                    "     \"b.htm#part\"     OK\r\n"
                                    "     \"b.htm#gone\"\r\n"
                                    "     \"c.htm#part\"\r\n"));
    }

    void commandsOnAnEmptyListOnlySayNoFileIsChosen_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("apply") << QStringLiteral("Button1");
        QTest::newRow("delete") << QStringLiteral("SpeedButton6");
        QTest::newRow("tilde") << QStringLiteral("SpeedButton7");
    }
    void commandsOnAnEmptyListOnlySayNoFileIsChosen() {
        QFETCH(QString, button);
        // The .doc file is outside the list's mask, so the folder has a file while the list is
        // empty.
        write("notes.doc", "x");
        listFolder();
        QCOMPARE(list_->count(), 0);
        auto* widget = form_->findChild<QAbstractButton*>(button);
        QVERIFY(widget != nullptr);
        // Switched on by hand: with no entry to select, the button could still be disabled from an
        // earlier command, and a click on it would do nothing.
        widget->setEnabled(true);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(recorder_.texts(), QStringList({QStringLiteral("Вы не выбрали файл!")}));
        QVERIFY(fs::exists(path("notes.doc")));
    }

    // Delete moves the selected files to the trash and leaves nothing selected, the focus frame
    // where the last of them was.
    void deleteMovesSelectedFilesToTheTrash_data() {
        QTest::addColumn<int>("files");
        // Rows 1 and 3 are deleted; the current entry was row 3.
        QTest::newRow("long list") << 14;
        QTest::newRow("9 left") << 11;
    }
    void deleteMovesSelectedFilesToTheTrash() {
        QFETCH(int, files);
        for (int i = 0; i < files; ++i) {
            write(QStringLiteral("f%1.htm").arg(i, 2, 10, QLatin1Char('0')).toStdString(), "x");
        }
        listFolder();
        click(1);
        click(3, Qt::ControlModifier);
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton6"), Qt::LeftButton);

        QVERIFY(!fs::exists(path("f01.htm")));
        QVERIFY(!fs::exists(path("f03.htm")));
        QVERIFY(fs::exists(path("f02.htm")));
        QVERIFY(fs::exists(trashed("f01.htm")));
        QVERIFY(fs::exists(trashed("f03.htm")));
        QCOMPARE(list_->count(), files - 2);
        QCOMPARE(selectedRows(), std::set<int>());
        QCOMPARE(list_->itemIndex(), 3);
        QVERIFY(recorder_.boxes.isEmpty());
    }

    // A double click on delete deletes the page alone: the second click finds nothing
    // selected. Everything selected goes to the trash, from where it can be put back.
    void aDoubleClickOnDeleteDeletesOnlyWhatWasSelected() {
        write("a.htm", "new a");
        write("a.htm~", "old a");
        write("b.htm", "b");
        listFolder();
        click(rowOf("a.htm"));
        auto* remove = child<QToolButton>(form_.get(), "SpeedButton6");
        // The two clicks of a double click.
        QTest::mouseClick(remove, Qt::LeftButton);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(readFile(trashed("a.htm")), std::string("new a"));
        QCOMPARE(entryTexts(), QStringList({"a.htm~", "b.htm"}));
        QCOMPARE(recorder_.texts(), QStringList({QStringLiteral("Вы не выбрали файл!")}));

        list_->selectAll();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list_->count(), 0);
        QCOMPARE(readFile(trashed("a.htm~")), std::string("old a"));
        QCOMPARE(readFile(trashed("b.htm")), std::string("b"));
    }

    // Where no trash can take a file, it is not deleted, and the message says so.
    void withoutATrashNothingIsDeleted() {
        write("a.htm", "a");
        write("not-a-folder", "");
        listFolder();
        click(0);
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("not-a-folder").string()));
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton6"), Qt::LeftButton);
        qputenv("XDG_DATA_HOME", data);
        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].second,
                 QStringLiteral("Файл \"%1\" не удалён: не удалось создать корзину \"%2\", а "
                                "без корзины удаление нельзя было бы отменить. Файл оставлен на "
                                "месте.")
                     .arg(QString::fromStdString(path("a.htm").string()),
                          QString::fromStdString(path("not-a-folder/Trash").string())));
        QCOMPARE(readFile(path("a.htm")), std::string("a"));
        QCOMPARE(listFolderNames(), QStringList({"a.htm", "not-a-folder"}));
    }

    // After delete or "~" in a long list the current entry is in sight (selected again after
    // "~", not after a delete), and the status bar no longer names the file that was deleted or
    // renamed.
    void theCurrentEntryIsInSight_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix"); // of the listed names
        QTest::addColumn<bool>("selected");  // the entry at the same place afterwards
        QTest::newRow("delete") << "SpeedButton6"
                                << ".htm" << false;
        QTest::newRow("tilde") << "SpeedButton7"
                               << ".htm~" << true;
    }
    void theCurrentEntryIsInSight() {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        QFETCH(bool, selected);
        for (int i = 0; i < 40; ++i) {
            write(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')).toStdString() +
                      suffix.toStdString(),
                  "x");
        }
        listFolder();
        click(36); // the focus frame cannot go 7 further
        const QString chosen = QString::fromStdString(path("f36" + suffix.toStdString()).string());
        QCOMPARE(panel("StatusPanel1"), chosen);
        QTest::mouseClick(child<QToolButton>(form_.get(), button.toLatin1().constData()),
                          Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(selectedRows(), selected ? std::set<int>({36}) : std::set<int>());
        if (!selected) {
            QCOMPARE(list_->itemIndex(), 36);
        }
        const QRect shown = list_->viewport()->rect();
        QVERIFY(shown.contains(list_->visualItemRect(list_->item(36))));
        QVERIFY(panel("StatusPanel1") != chosen);
        QVERIFY(recorder_.boxes.isEmpty());
    }

    // The apply command stops at the first page that fails; its report says how many of the
    // pages selected after it were left as they were.
    void aFailingPageReportsThePagesLeftAfterIt() {
        const std::string page = "<html><body><span>text</span></body></html>";
        for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) {
            write(name, page);
        }
        // The folder also takes a row in the list, so the pages are found by name below instead of
        // by a fixed row number.
        fs::create_directory(path("b.htm~")); // a backup name taken by a folder refuses b.htm
        listFolder();
        click(rowOf("a.htm"));
        for (const char* name : {"b.htm", "c.htm", "e.htm"}) {
            click(rowOf(name), Qt::ControlModifier);
        }
        QTest::mouseClick(child<QPushButton>(form_.get(), "Button1"), Qt::LeftButton);

        QCOMPARE(recorder_.boxes.size(), 2);
        QCOMPARE(recorder_.boxes[0].second, QStringLiteral("Операция выполнена!"));
        QCOMPARE(recorder_.boxes[1].first, MessageKind::Error);
        // Selected are a, b, c and e. a.htm is done and b.htm fails, which leaves c.htm and e.htm:
        // 2. d.htm comes after the failure too, but is not selected and does not count.
        const QString report = recorder_.boxes[1].second;
        QVERIFY2(report.contains(QStringLiteral("b.htm")), qPrintable(report));
        QVERIFY2(report.endsWith(QStringLiteral(
                     "\nОбработка остановлена на этом файле. Оставлено без изменений выбранных "
                     "файлов: 2.")),
                 qPrintable(report));
        QCOMPARE(readFile(path("c.htm")), page);
        QCOMPARE(readFile(path("e.htm")), page);
    }

    // A failure at the last selected page leaves nothing after it: the report is the error alone.
    void aFailureAtTheLastPageIsReportedAlone() {
        write("a.htm", "<p  >a</p>");
        write("b.htm", "<p  >b</p>");
        fs::create_directory(path("b.htm~"));
        listFolder();
        click(rowOf("a.htm"));
        click(rowOf("b.htm"), Qt::ControlModifier);
        QTest::mouseClick(child<QPushButton>(form_.get(), "Button1"), Qt::LeftButton);

        QCOMPARE(recorder_.boxes.size(), 2);
        QCOMPARE(recorder_.boxes[1].first, MessageKind::Error);
        QVERIFY(!recorder_.boxes[1].second.contains(QLatin1Char('\n')));
    }

    // With no opener and no editor on the system, open and open in the text editor say so
    // instead of doing nothing.
    void openingWithoutAProgramSaysWhy_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("open") << "N1"
                              << "Не удалось открыть файл: не найдена программа xdg-open, "
                                 "которая открывает файлы в связанных с ними программах.";
        QTest::newRow("text editor")
            << "notepadexe1"
            << "Не удалось открыть файл в текстовом редакторе: не найден ни редактор "
               "(переменные VISUAL и EDITOR), ни программа xdg-open.";
    }
    void openingWithoutAProgramSaysWhy() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        write("a.htm", "x");
        listFolder();
        click(0);
        // PATH is pointed at this empty folder, so no opener or editor installed on the machine
        // can be found by name.
        const QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        const QByteArray visual = qgetenv("VISUAL");
        const QByteArray editor = qgetenv("EDITOR");
        qputenv("PATH", noPrograms.path().toLocal8Bit());
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
        form_->findChild<QAction*>(action)->trigger();
        // The environment belongs to the whole process and is put back before the checks, since a
        // failing one would leave the function and the later tests without programs.
        qputenv("PATH", path);
        // qgetenv gives a null array for a variable that was not set. Such a one stays unset,
        // while one that was set but empty is restored as empty.
        if (!visual.isNull()) {
            qputenv("VISUAL", visual);
        }
        if (!editor.isNull()) {
            qputenv("EDITOR", editor);
        }

        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        QCOMPARE(recorder_.boxes[0].second, message);
    }

    void tildeRenamesBackupsUnlessTheNameIsTaken() {
        write("a.htm~", "old a");
        write("b~.htm~~", "old b");
        write("c.htm", "new c");
        write("c.htm~", "old c");
        fs::create_directory(path("e~.htm"));
        listFolder();
        QCOMPARE(entryTexts(), QStringList({"a.htm~", "b~.htm~~", "c.htm", "c.htm~", "[e~.htm]"}));
        click(0);
        click(1, Qt::ControlModifier);
        click(3, Qt::ControlModifier);
        click(4, Qt::ControlModifier);
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton7"), Qt::LeftButton);

        QCOMPARE(readFile(path("a.htm")), std::string("old a"));
        QCOMPARE(readFile(path("b.htm")), std::string("old b"));
        QCOMPARE(readFile(path("c.htm")), std::string("new c"));
        QCOMPARE(readFile(path("c.htm~")), std::string("old c"));
        QVERIFY(fs::is_directory(path("e~.htm")));
        QCOMPARE(entryTexts(), QStringList({"a.htm", "b.htm", "c.htm", "c.htm~", "[e~.htm]"}));
        // The backup whose page is there is named, with why it stays.
        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        QCOMPARE(recorder_.boxes[0].second,
                 QStringLiteral("Не удалось переименовать \"%1\" в \"%2\": файл уже существует.")
                     .arg(QString::fromStdString(path("c.htm~").string()),
                          QString::fromStdString(path("c.htm").string())));
        // Even in a short list the entry at the position of the last file visited (the folder
        // was not) is selected again.
        QCOMPARE(selectedRows(), std::set<int>({3}));
    }

    // In a folder that may not be written, delete and "~" name the first file and why, say
    // how many selected files after it were left, and change nothing.
    void aReadOnlyFolderIsReported_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("failed");
        QTest::newRow("delete") << "SpeedButton6"
                                << "Не удалось удалить файл \"%1\": отказано в доступе.";
        QTest::newRow("tilde") << "SpeedButton7"
                               << "Не удалось переименовать \"%1~\" в \"%1\": отказано в доступе.";
    }
    void aReadOnlyFolderIsReported() {
        QFETCH(QString, button);
        QFETCH(QString, failed);
        write("a.htm~", "old a");
        write("b.htm~", "old b");
        listFolder();
        list_->selectAll();
        const std::string folder = folder_->path().toStdString();
        fs::permissions(folder,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(start_.path().toStdString(), fs::perms::owner_all | fs::perms::others_exec);
        // Root writes every folder: the command runs as "nobody" then.
        const bool root = ::geteuid() == 0;
        if (!root) {
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        }
        QVERIFY(!root || ::seteuid(65534) == 0);
        QTest::mouseClick(child<QToolButton>(form_.get(), button.toLatin1().constData()),
                          Qt::LeftButton);
        QVERIFY(!root || ::seteuid(0) == 0);
        fs::permissions(folder, fs::perms::owner_all);
        fs::permissions(start_.path().toStdString(), fs::perms::owner_all);

        const QString first =
            QString::fromStdString(path(button == "SpeedButton6" ? "a.htm~" : "a.htm").string());
        QCOMPARE(recorder_.texts(),
                 QStringList{failed.arg(first) +
                             QStringLiteral("\nКоманда остановлена на этом файле. Выбранные "
                                            "файлы после него оставлены как были: 1.")});
        QCOMPARE(listFolderNames(), QStringList({"a.htm~", "b.htm~"}));
    }

    // The list shows the pages of its mask and the backup of each (name + "~"), nothing else.
    void listShowsThePagesAndTheirBackups() {
        // x.html~ and x.txt~ have no page beside them and are still expected in the list. Left out
        // are the .doc names, the doubled tilde and .phpx, which merely begins like .php.
        for (const char* name : {"x.php", "x.php~", "x.htm", "x.html~", "x.txt~", "x.doc", "x.doc~",
                                 "x.php~~", "x.phpx"}) {
            write(name, "x");
        }
        listFolder();
        QCOMPARE(entryTexts(), QStringList({"x.htm", "x.html~", "x.php", "x.php~", "x.txt~"}));
    }

    // The size section is wide enough for its text, and lies inside the status bar, whatever
    // the size and however long the path.
    void statusBarTextFitsItsSection_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qulonglong>("size");
        QTest::newRow("small") << "a.htm" << qulonglong(12);
        QTest::newRow("10 MB") << "b.htm" << qulonglong(10'485'760);
        // 3 GiB is 3221225472 bytes, more than 32 bits can hold.
        QTest::newRow("3 GiB") << "c.htm" << qulonglong(3ULL << 30);
        // The name has 204 characters, under the usual limit of 255 bytes, so the file can be
        // created while its path is still too long for a normal status bar.
        QTest::newRow("long name")
            << QString(200, QLatin1Char('n')) + ".htm" << qulonglong(123'456'789);
    }
    void statusBarTextFitsItsSection() {
        QFETCH(QString, name);
        QFETCH(qulonglong, size);
        { std::ofstream created(path(name.toStdString())); }
        // resize_file needs an existing file, so an empty one is created and closed first.
        fs::resize_file(path(name.toStdString()), size); // sparse: no disk space used
        listFolder();
        click(0);
        QCoreApplication::processEvents(); // the bar lays out its sections

        auto* sizePanel = child<QLabel>(form_.get(), "StatusPanel2");
        auto* bar = child<QWidget>(form_.get(), "StatusBar1");
        QCOMPARE(sizePanel->text(), QStringLiteral("  %1   байт").arg(size));
        // The width of the text in the label's own font is compared with the room inside its
        // margins, so the check does not depend on the font of the machine.
        QVERIFY2(sizePanel->fontMetrics().horizontalAdvance(sizePanel->text()) <=
                     sizePanel->contentsRect().width(),
                 qPrintable(sizePanel->text()));
        QVERIFY(sizePanel->width() >= 100);
        QVERIFY(bar->rect().contains(sizePanel->geometry()));
        QVERIFY(sizePanel->isVisible());
    }

    // The status bar describes what is selected now: the current entry when it is selected,
    // else the first selected one, with the size it has now; nothing when nothing is selected.
    void statusBarDescribesWhatIsSelectedNow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown"); // the entry named afterwards, "" for none
        QTest::newRow("page") << "page"
                              << "a.htm";
        QTest::newRow("backup") << "backup"
                                << "b.htm~";
        QTest::newRow("3 GiB") << "3 GiB"
                               << "c.htm";
        QTest::newRow("folder") << "folder"
                                << "d.htm";
        QTest::newRow("current taken out") << "current taken out"
                                           << "a.htm";
        QTest::newRow("all taken out") << "all taken out"
                                       << "";
        QTest::newRow("apply") << "apply"
                               << "a.htm";
        QTest::newRow("tilde") << "tilde"
                               << "b.htm";
        QTest::newRow("delete") << "delete"
                                << "";
        QTest::newRow("folder change") << "folder change"
                                       << "";
        QTest::newRow("refresh") << "refresh"
                                 << "";
    }
    void statusBarDescribesWhatIsSelectedNow() {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        const std::string page = "<html><body><span>text</span></body></html>";
        write("a.htm", page);
        write("b.htm~", "old b");
        { std::ofstream big(path("c.htm")); }
        fs::resize_file(path("c.htm"), 3ULL << 30); // sparse: 3 GiB without using the disk
        fs::create_directory(path("d.htm"));
        folders()->setDirectory(folder_->path().toStdString());
        QCOMPARE(entryTexts(), QStringList({"a.htm", "b.htm~", "c.htm", "[d.htm]"}));

        // What the panels show while the run's message is up.
        QStringList atMessage;
        recorder_.onMessage = [&](const QString&) {
            atMessage = {panel("StatusPanel1"), panel("StatusPanel2")};
        };
        perform(action);
        recorder_.onMessage = nullptr;

        const QStringList expected = describe(shown);
        QCOMPARE(QStringList({panel("StatusPanel1"), panel("StatusPanel2")}), expected);
        if (action == "apply") {
            QVERIFY(readFile(path("a.htm")).size() < page.size());
            QCOMPARE(atMessage, expected);
        }
        for (const auto& box : recorder_.boxes) {
            QVERIFY2(box.first != MessageKind::Error, qPrintable(box.second));
        }
    }

    // ⟳ reads the listed folder again: the folder list shows a sub-folder made since, the file
    // list a new page, and nothing is selected.
    void refreshReadsTheFoldersAndTheFiles() {
        write("a.htm", "a");
        folders()->setDirectory(folder_->path().toStdString());
        click(0);
        fs::create_directory(path("fresh"));
        write("b.htm", "b");
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton10"), Qt::LeftButton);

        QCOMPARE(entryTexts(), QStringList({"a.htm", "b.htm"}));
        QCOMPARE(selectedRows(), std::set<int>());
        QVERIFY(folderEntry("fresh") != nullptr);
        QCOMPARE(folders()->currentItem()->text().trimmed(),
                 QString::fromStdString(path("").parent_path().filename().string()));
        QCOMPARE(panel("StatusPanel1"), QString());
        QCOMPARE(panel("StatusPanel2"), QString());
    }

    void aVanishedFileEndsTheCommandWithAnErrorReport() {
        write("a.htm", "x");
        write("b.htm", "x");
        write("c.htm", "x");
        listFolder();
        click(0);
        click(1, Qt::ControlModifier);
        click(2, Qt::ControlModifier);
        // Removed behind the list's back: its row is still there and selected, so the delete
        // command comes upon a file that is gone.
        fs::remove(path("b.htm"));
        QTest::mouseClick(child<QToolButton>(form_.get(), "SpeedButton6"), Qt::LeftButton);

        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        QVERIFY(recorder_.boxes[0].second.contains(QStringLiteral("b.htm")));
        // What was done before stays done; the rest is not visited.
        QVERIFY(!fs::exists(path("a.htm")));
        QVERIFY(fs::exists(path("c.htm")));

        // The status bar reports the same failure for the current entry.
        recorder_.boxes.clear();
        // After the new reading c.htm is the one page left, so it is in row 0.
        list_->reRead();
        click(0);
        fs::remove(path("c.htm"));
        // The first Ctrl-click takes the entry out of the selection, where no size is read. The
        // second selects it again, the size of the missing file is asked for, and that gives the
        // single report.
        click(0, Qt::ControlModifier);
        click(0, Qt::ControlModifier);
        QCOMPARE(recorder_.boxes.size(), 1);
        QVERIFY(recorder_.boxes[0].second.contains(QStringLiteral("c.htm")));
    }

  private:
    fs::path trashed(const std::string& name) const { return home_ / "data/Trash/files" / name; }
    QStringList listFolderNames() const {
        QStringList names;
        for (const auto& entry : fs::directory_iterator(folder_->path().toStdString())) {
            names.append(QString::fromStdString(entry.path().filename().string()));
        }
        names.sort();
        return names;
    }
    fs::path path(const std::string& name) const {
        return fs::path(folder_->path().toStdString()) / name;
    }
    // A name ending in "~" stands for a backup Quillbrook made, with its mark.
    void write(const std::string& name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
        if (name.ends_with('~')) {
            qb::markAsBackup(path(name));
        }
    }
    void listFolder() { list_->setDirectory(folder_->path().toStdString()); }
    int rowOf(const char* name) const {
        return list_->row(list_->findItems(QString::fromLatin1(name), Qt::MatchExactly).front());
    }
    void click(int row, Qt::KeyboardModifiers modifiers = {}) {
        list_->scrollToItem(list_->item(row));
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, modifiers,
                          list_->visualItemRect(list_->item(row)).center());
    }
    QStringList entryTexts() const {
        QStringList texts;
        for (int i = 0; i < list_->count(); ++i) {
            texts.append(list_->item(i)->text());
        }
        return texts;
    }
    std::set<int> selectedRows() const {
        std::set<int> rows;
        for (int i = 0; i < list_->count(); ++i) {
            if (list_->isEntrySelected(i)) {
                rows.insert(i);
            }
        }
        return rows;
    }
    QString panel(const char* name) { return child<QLabel>(form_.get(), name)->text(); }
    // The panels' texts for the entry `name` of the listed folder, as it is now.
    QStringList describe(const QString& name) const {
        if (name.isEmpty()) {
            return {QString(), QString()};
        }
        const fs::path entry = path(name.toStdString());
        return {QString::fromStdString(entry.string()),
                fs::is_directory(entry) ? QString()
                                        : QStringLiteral("  %1   байт").arg(fs::file_size(entry))};
    }
    DirectoryListBox* folders() const {
        return child<DirectoryListBox>(form_.get(), "DirectoryListBox1");
    }
    QListWidgetItem* folderEntry(const char* name) const {
        for (int i = 0; i < folders()->count(); ++i) {
            if (folders()->item(i)->text().trimmed() == QLatin1String(name)) {
                return folders()->item(i);
            }
        }
        return nullptr;
    }
    void press(const char* button) {
        QTest::mouseClick(child<QAbstractButton>(form_.get(), button), Qt::LeftButton);
    }
    // One step of the status bar's table: what the user does after the folder is listed.
    void perform(const QString& action) {
        if (action == "backup" || action == "tilde") {
            click(rowOf("b.htm~"));
        } else if (action == "folder") {
            click(rowOf("[d.htm]"));
        } else {
            click(rowOf("a.htm"));
        }
        if (action == "3 GiB" || action == "current taken out") {
            click(rowOf("c.htm"), Qt::ControlModifier);
        }
        if (action == "current taken out" || action == "all taken out") {
            click(list_->itemIndex(), Qt::ControlModifier);
        } else if (action == "apply") {
            // The current entry is the backup, which the run leaves out.
            click(rowOf("b.htm~"), Qt::ControlModifier);
            press("Button1");
        } else if (action == "tilde") {
            press("SpeedButton7");
        } else if (action == "delete") {
            press("SpeedButton6");
        } else if (action == "refresh") {
            press("SpeedButton10");
        } else if (action == "folder change") {
            folders()->setCurrentItem(folderEntry("d.htm"));
            QTest::keyClick(folders(), Qt::Key_Return);
            QTRY_COMPARE(list_->directory(), path("d.htm"));
        }
    }

    QTemporaryDir start_;
    fs::path home_;
    std::unique_ptr<QTemporaryDir> folder_;
    MessageRecorder recorder_;
    std::unique_ptr<TForm1> form_;
    FileListBox* list_ = nullptr;
};

QB_APP_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
