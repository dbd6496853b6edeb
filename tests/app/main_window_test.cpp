#include "app/ad_removal_window.h"
#include "app/command_thread.h"
#include "app/file_list.h"
#include "app/main_window.h"
#include "app/pie_gauge.h"
#include "app_test_support.h"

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

using namespace qb::app;
using namespace qb::app::test;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records the gauge's position each time it is drawn.
class GaugePaintWatch : public QObject {
  public:
    GaugePaintWatch(PieGauge* gauge, QList<int>& drawn) : gauge_(gauge), drawn_(drawn) {
        gauge->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == gauge_ && event->type() == QEvent::Paint) {
            drawn_.append(gauge_->progress());
        }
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
        recorder_.install();
        form_ = std::make_unique<TForm1>();
        form_->show();
        list_ = form_->fileList();
    }

    void cleanupTestCase() { form_.reset(); }

    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        recorder_.boxes.clear();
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
        QCOMPARE(recorder_.texts(), QStringList{QStringLiteral("ОШИБКА ВВОДА!")});
        QCOMPARE(readFile(path("a.htm")), std::string("<p>one</p><p>two</p>"));
    }

    void applyCleansTheSelectedPagesAndSkipsFolders() {
        const std::string page = "<html><body><span>text</span></body></html>";
        write("a.htm", page);
        write("b.htm", page);
        write("c.htm", page);
        fs::create_directory(path("d.htm"));
        listFolder();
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
        QCOMPARE(recorder_.texts(), QStringList({done, done}));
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
        QCOMPARE(selectedRows(), std::set<int>({3}));
    }

    // A long command runs beside the window: the event loop turns (a timer fires), the gauge is
    // drawn at its steps, and everything that would start a second command or end the program
    // is refused until the command is over.
    void aLongCommandKeepsTheWindowAlive() {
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
            if (!commandRunning()) {
                return;
            }
            ++ticksDuringCommand;
            unlockedDuringCommand = unlockedDuringCommand || anyEnabled();
            QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
            QTest::mouseClick(child<QWidget>(window, "SpeedButton2"), Qt::LeftButton);
            closedDuringCommand = closedDuringCommand || window->close() || !window->isVisible();
        });
        QList<int> gaugeDrawn;
        GaugePaintWatch watch(child<PieGauge>(window, "Gauge1"), gaugeDrawn);
        recorder_.onMessage = [&](const QString&) {
            // The command waits for the box: it is still running, and still locked.
            unlockedDuringCommand = unlockedDuringCommand || !commandRunning() || anyEnabled();
        };
        timer.start();
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        timer.stop();

        QVERIFY(ticksDuringCommand > 0);
        QVERIFY(!unlockedDuringCommand);
        QVERIFY(!closedDuringCommand);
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
        write("a.htm", "<html><body><  p>no links here</p></body></html>");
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

    void commandsOnAnEmptyListOnlySayNoFileIsChosen_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("apply") << QStringLiteral("Button1");
        QTest::newRow("delete") << QStringLiteral("SpeedButton6");
        QTest::newRow("tilde") << QStringLiteral("SpeedButton7");
    }
    void commandsOnAnEmptyListOnlySayNoFileIsChosen() {
        QFETCH(QString, button);
        write("notes.doc", "x");
        listFolder();
        QCOMPARE(list_->count(), 0);
        auto* widget = form_->findChild<QAbstractButton*>(button);
        QVERIFY(widget != nullptr);
        widget->setEnabled(true);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(recorder_.texts(), QStringList({QStringLiteral("Вы не выбрали файл!")}));
        QVERIFY(fs::exists(path("notes.doc")));
    }

    void deleteRemovesSelectedFilesAndReselects_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("expectedCurrent");
        QTest::addColumn<bool>("reselected");
        // Rows 1 and 3 are deleted; the current entry was row 3.
        QTest::newRow("long list keeps more than 9") << 14 << 10 << true;
        QTest::newRow("9 left, nothing selected") << 11 << 0 << false;
    }
    void deleteRemovesSelectedFilesAndReselects() {
        QFETCH(int, files);
        QFETCH(int, expectedCurrent);
        QFETCH(bool, reselected);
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
        QCOMPARE(list_->count(), files - 2);
        QCOMPARE(selectedRows(), reselected ? std::set<int>({3}) : std::set<int>());
        QCOMPARE(list_->itemIndex(), expectedCurrent);
        QVERIFY(recorder_.boxes.isEmpty());
    }

    // After delete or "~" in a long list the entry selected again is in sight, and the status bar
    // no longer names the file that was deleted or renamed.
    void theEntrySelectedAgainIsInSight_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix"); // of the listed names
        QTest::newRow("delete") << "SpeedButton6"
                                << ".htm";
        QTest::newRow("tilde") << "SpeedButton7"
                               << ".htm~";
    }
    void theEntrySelectedAgainIsInSight() {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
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

        QCOMPARE(selectedRows(), std::set<int>({36}));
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
        write("a.htm", "<  p>a</p>");
        write("b.htm", "<  p>b</p>");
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
        const QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        const QByteArray visual = qgetenv("VISUAL");
        const QByteArray editor = qgetenv("EDITOR");
        qputenv("PATH", noPrograms.path().toLocal8Bit());
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
        form_->findChild<QAction*>(action)->trigger();
        qputenv("PATH", path);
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
        // Even in a short list the entry at the position of the last renamed file (the folder
        // was not visited) is selected again.
        QCOMPARE(selectedRows(), std::set<int>({3}));
    }

    // The list shows the pages of its mask and the backup of each (name + "~"), nothing else.
    void listShowsThePagesAndTheirBackups() {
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
        QTest::newRow("3 GiB") << "c.htm" << qulonglong(3ULL << 30);
        QTest::newRow("long name")
            << QString(200, QLatin1Char('n')) + ".htm" << qulonglong(123'456'789);
    }
    void statusBarTextFitsItsSection() {
        QFETCH(QString, name);
        QFETCH(qulonglong, size);
        { std::ofstream created(path(name.toStdString())); }
        fs::resize_file(path(name.toStdString()), size); // sparse: no disk space used
        listFolder();
        click(0);
        QCoreApplication::processEvents(); // the bar lays out its sections

        auto* sizePanel = child<QLabel>(form_.get(), "StatusPanel2");
        auto* bar = child<QWidget>(form_.get(), "StatusBar1");
        QCOMPARE(sizePanel->text(), QStringLiteral("  %1   байт").arg(size));
        QVERIFY2(sizePanel->fontMetrics().horizontalAdvance(sizePanel->text()) <=
                     sizePanel->contentsRect().width(),
                 qPrintable(sizePanel->text()));
        QVERIFY(sizePanel->width() >= 100);
        QVERIFY(bar->rect().contains(sizePanel->geometry()));
        QVERIFY(sizePanel->isVisible());
    }

    void statusBarShowsTheSizeOfTheCurrentSelectedFile() {
        write("a.htm", std::string(1234, 'x'));
        write("b.htm", "12");
        { std::ofstream big(path("c.htm")); }
        fs::resize_file(path("c.htm"), 3ULL << 30); // sparse: 3 GiB without using the disk
        listFolder();

        click(0);
        QCOMPARE(panel("StatusPanel2"), QStringLiteral("  1234   байт"));
        QCOMPARE(panel("StatusPanel1"), QString::fromStdString(path("a.htm").string()));
        click(2, Qt::ControlModifier);
        QCOMPARE(panel("StatusPanel2"), QStringLiteral("  3221225472   байт"));
        // Ctrl-click takes c.htm out of the selection while it stays current: size 0, no error.
        click(2, Qt::ControlModifier);
        QCOMPARE(panel("StatusPanel2"), QStringLiteral("  0   байт"));
        QVERIFY(recorder_.boxes.isEmpty());
        QVERIFY(child<QPushButton>(form_.get(), "Button1")->isEnabled());
        QVERIFY(child<QPushButton>(form_.get(), "Button3")->isEnabled());
    }

    void aVanishedFileEndsTheCommandWithAnErrorReport() {
        write("a.htm", "x");
        write("b.htm", "x");
        write("c.htm", "x");
        listFolder();
        click(0);
        click(1, Qt::ControlModifier);
        click(2, Qt::ControlModifier);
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
        list_->reRead();
        click(0);
        fs::remove(path("c.htm"));
        click(0, Qt::ControlModifier);
        click(0, Qt::ControlModifier);
        QCOMPARE(recorder_.boxes.size(), 1);
        QVERIFY(recorder_.boxes[0].second.contains(QStringLiteral("c.htm")));
    }

  private:
    fs::path path(const std::string& name) const {
        return fs::path(folder_->path().toStdString()) / name;
    }
    void write(const std::string& name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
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

    QTemporaryDir start_;
    std::unique_ptr<QTemporaryDir> folder_;
    MessageRecorder recorder_;
    std::unique_ptr<TForm1> form_;
    FileListBox* list_ = nullptr;
};

QB_APP_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
