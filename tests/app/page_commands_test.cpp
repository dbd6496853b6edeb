// The page commands as a window starts them: what the window is handed to show, when its lock
// ends, and the report of a run stopped at a failing page, over real pages in a temporary folder
// and a bare window with a file list, a gauge and one button.
#include "app/command_thread.h"
#include "app/error_reasons.h"
#include "app/file_list.h"
#include "app/page_commands.h"
#include "app/pie_gauge.h"
#include "app_test_support.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "support/trash_home.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// The files an ad removal moves to the trash go to this program's own.
static const qb::test::TrashHome kPageCommandsTrashHome;

using namespace qb::app;
using namespace qb::app::test;
namespace fs = std::filesystem;

class PageCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { recorder_.install(); }

    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        recorder_.boxes.clear();
        recorder_.onMessage = nullptr;
        window_ = std::make_unique<QWidget>();
        list_ = new FileListBox(window_.get());
        gauge_ = new PieGauge(window_.get());
        button_ = new QPushButton(window_.get());
        cleaned_.clear();
        unlockedWithButton_.clear();
        CommandDisplay display;
        display.gauge = gauge_;
        display.pageCleaned = [this](const fs::path& page) { cleaned_.push_back(page); };
        display.unlocked = [this] {
            unlockedWithButton_.push_back(!commandRunning() && button_->isEnabled());
        };
        commands_ = std::make_unique<PageCommands>(window_.get(), list_, std::move(display));
    }

    void cleanup() {
        commands_.reset();
        window_.reset();
    }

    // The window is handed each page cleaned, in order, and no folder; while the command's
    // messages are up the window is locked but for the gauge, which shows the page done. The
    // lock ends once, with the button back, and the gauge is back at 0.
    void theWindowIsHandedEachCleanedPageAndItsLockEnds() {
        for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
            write(name, "<p><span>text</span></p>");
        }
        fs::create_directory(path("d.htm"));
        select({"a.htm", "c.htm", "[d.htm]"});
        QList<bool> lockedAtMessage;
        recorder_.onMessage = [&](const QString&) {
            lockedAtMessage.append(commandRunning() && !button_->isEnabled() &&
                                   gauge_->isEnabled() && gauge_->progress() == 100);
        };

        QVERIFY(commands_->apply(qb::CleaningOptions()));
        const QString done = QStringLiteral("Операция выполнена!");
        QCOMPARE(recorder_.texts(), QStringList({done, done}));
        QCOMPARE(lockedAtMessage, QList<bool>({true, true}));
        QCOMPARE(cleaned_, std::vector<fs::path>({path("a.htm"), path("c.htm")}));
        QCOMPARE(unlockedWithButton_, std::vector<bool>({true}));
        QCOMPARE(gauge_->progress(), 0);
    }

    // A page that is its cleaned text already is told and shown as one cleaned, but left
    // untouched: no backup, the same file with the same times.
    void aPageAlreadyCleanIsShownAsCleanedButGetsNoBackup() {
        const std::string clean = "<p>text</p>";
        write("a.htm", clean);
        write("b.htm", "<p><span>text</span></p>");
        select({"a.htm", "b.htm"});
        const std::string before = stamp(path("a.htm"));

        QVERIFY(commands_->apply(qb::CleaningOptions()));
        const QString done = QStringLiteral("Операция выполнена!");
        QCOMPARE(recorder_.texts(), QStringList({done, done}));
        QCOMPARE(cleaned_, std::vector<fs::path>({path("a.htm"), path("b.htm")}));
        QCOMPARE(stamp(path("a.htm")), before);
        QVERIFY(!fs::exists(path("a.htm~")));
        QVERIFY(fs::exists(path("b.htm~")));
    }

    // With no file selected the command only says so: nothing to show, and no success to
    // report; the same on an empty list, on a list where nothing is selected, and where only a
    // folder is.
    void noFileSelectedOnlySaysSo_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("empty list") << QStringList{"notes.doc"} << QStringList{};
        QTest::newRow("nothing selected") << QStringList{"a.htm", "b.htm"} << QStringList{};
        QTest::newRow("a folder") << QStringList{"a.htm"} << QStringList{"[d.htm]"};
    }
    void noFileSelectedOnlySaysSo() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, selected);
        for (const QString& name : files) {
            write(name.toStdString(), "<p><span>x</span></p>");
        }
        fs::create_directory(path("d.htm"));
        select(selected);
        QVERIFY(!commands_->apply(qb::CleaningOptions()));
        QCOMPARE(recorder_.texts(), QStringList({QStringLiteral("Вы не выбрали файл!")}));
        QVERIFY(cleaned_.empty());
        QCOMPARE(unlockedWithButton_, std::vector<bool>({true}));
        QVERIFY(!fs::exists(path("a.htm~")));
    }

    // Each stopped run counts the pages left after the failing one among its own pages, however
    // many pages the runs before it finished; a failure at the last page goes on as the error.
    void eachStoppedRunCountsItsOwnPagesLeft() {
        for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) {
            write(name, "<p><span>text</span></p>");
        }
        fs::create_directory(path("b.htm~")); // a backup name taken by a folder refuses b.htm
        const QString stopped = QStringLiteral("\nОбработка остановлена на этом файле. Оставлено "
                                               "без изменений выбранных файлов: %1.");

        select({"a.htm", "b.htm", "c.htm", "e.htm"});
        QVERIFY(!commands_->apply(qb::CleaningOptions()));
        QCOMPARE(recorder_.boxes.size(), 2); // a.htm's message, then the report
        QCOMPARE(recorder_.boxes[1].first, MessageKind::Error);
        QVERIFY2(recorder_.boxes[1].second.endsWith(stopped.arg(2)),
                 qPrintable(recorder_.boxes[1].second));

        recorder_.boxes.clear();
        select({"b.htm", "c.htm", "d.htm", "e.htm"});
        QVERIFY(!commands_->apply(qb::CleaningOptions()));
        QCOMPARE(recorder_.boxes.size(), 1);
        QVERIFY2(recorder_.boxes[0].second.endsWith(stopped.arg(3)),
                 qPrintable(recorder_.boxes[0].second));

        recorder_.boxes.clear();
        select({"b.htm"});
        QVERIFY_THROWS_EXCEPTION(qb::FileError, commands_->apply(qb::CleaningOptions()));
        QVERIFY(recorder_.boxes.isEmpty());
        QCOMPARE(unlockedWithButton_, std::vector<bool>({true, true, true}));
        QCOMPARE(cleaned_, std::vector<fs::path>({path("a.htm")}));
    }

    // A selected backup is never rewritten: the run leaves it out and its last message ends
    // with how many it left out, or says so alone when no message follows its last page.
    void selectedBackupsAreLeftOutAndCounted_data() {
        QTest::addColumn<bool>("adRemoval");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("messages"); // "%1": the note's line
        const QString done = QStringLiteral("Операция выполнена!");
        const QString adsRemoved =
            QStringLiteral("Реклама удалена!Для дальнейшей обработки\r\nнажмите выйти.");
        QTest::newRow("apply: the last page's message ends with the note")
            << false << QStringList{"a.htm", "a.htm~", "b.htm", "b.htm~"}
            << QStringList{done, done + "\n%2"};
        QTest::newRow("apply: only backups, the note alone")
            << false << QStringList{"a.htm~", "b.htm~"} << QStringList{"%2"};
        QTest::newRow("ad removal: its closing message ends with the note")
            << true << QStringList{"a.htm~", "b.htm"} << QStringList{adsRemoved + "\n%1"};
        QTest::newRow("ad removal: a page without the block ends the run")
            << true << QStringList{"a.htm~", "c.htm", "b.htm"}
            << QStringList{QStringLiteral("ОШИБКА ВВОДА!\nВ файле «c.htm» нет начала блока "
                                          "«<!-- ADV BEGIN -->».\nОбработка остановлена на этом "
                                          "файле.\nРеклама удалена из файлов до него: 1.\nФайлы "
                                          "в корзину не перемещались.\n%1")};
        QTest::newRow("ad removal: only a backup")
            << true << QStringList{"b.htm~"} << QStringList{"%1"};
    }
    void selectedBackupsAreLeftOutAndCounted() {
        QFETCH(bool, adRemoval);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, messages);
        const std::string block = "<!-- ADV BEGIN -->ad<!-- ADV END -->";
        const std::string old = "<p><span>old</span>" + block + "</p>";
        write("a.htm", "<p><span>a</span>" + block + "</p>");
        write("b.htm", "<p><span>b</span>" + block + "</p>");
        write("c.htm", "<p>no block</p>");
        write("a.htm~", old);
        write("b.htm~", old);
        select(selected);
        if (adRemoval) {
            commands_->removeAds(qb::AdMarkers());
        } else {
            QVERIFY(commands_->apply(qb::CleaningOptions()));
        }
        QStringList expected;
        for (const QString& message : messages) {
            expected.append(QString(message)
                                .replace("%1", backupsSkippedNote(1))
                                .replace("%2", backupsSkippedNote(2)));
        }
        QCOMPARE(recorder_.texts(), expected);
        QCOMPARE(readFile(path("a.htm~")), old);
        QCOMPARE(readFile(path("b.htm~")), old);
        QVERIFY(!fs::exists(path("a.htm~~")));
        QVERIFY(!fs::exists(path("b.htm~~")));
    }

    // A "~" file Quillbrook did not make (an editor's backup) refuses its page, as on the command
    // line: both files stay as they are, and the message names the file and the way out.
    void anEditorsBackupRefusesThePage() {
        write("a.htm", "<p><span>a</span></p>");
        std::ofstream(path("a.htm~"), std::ios::binary) << "the editor's";
        select({"a.htm"});
        QString message;
        try {
            commands_->apply(qb::CleaningOptions());
        } catch (const qb::FileError& error) {
            message = errorMessage(error);
        }
        QVERIFY2(message.contains(QString::fromStdString(path("a.htm~").string())),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("сделал не Quillbrook")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Уберите этот файл")), qPrintable(message));
        QCOMPARE(readFile(path("a.htm")), std::string("<p><span>a</span></p>"));
        QCOMPARE(readFile(path("a.htm~")), std::string("the editor's"));
    }

    // A run whose last page fails reports the error with the note under it.
    void aFailingLastPageReportsTheNoteWithTheError() {
        write("a.htm", "<p>a</p>");
        write("a.htm~", "old");
        write("b.htm", "<p><span>b</span></p>"); // changes, so it needs a backup
        fs::create_directory(path("b.htm~"));    // refuses b.htm
        select({"a.htm~", "b.htm"});
        QVERIFY(!commands_->apply(qb::CleaningOptions()));
        QCOMPARE(recorder_.boxes.size(), 1);
        QCOMPARE(recorder_.boxes[0].first, MessageKind::Error);
        const QString report = recorder_.boxes[0].second;
        QVERIFY2(report.contains(QStringLiteral("b.htm")), qPrintable(report));
        QVERIFY2(report.endsWith('\n' + backupsSkippedNote(1)), qPrintable(report));
        QCOMPARE(readFile(path("a.htm~")), std::string("old"));
    }

    // The message after each page that has pages after it offers to stop; stopping there leaves
    // the rest as they were and ends with a message of the pages cleaned and left.
    void aRunStoppedAfterAPageSaysWhatItCleanedAndLeft() {
        const QString done = QStringLiteral("Операция выполнена!");
        struct Case {
            qsizetype stopAt;
            QList<MessageKind> kinds;
            QStringList texts;
            std::vector<std::string> cleaned;
        };
        const std::vector<Case> cases{
            {-1,
             {MessageKind::Stoppable, MessageKind::Stoppable, MessageKind::Plain},
             {done, done, done},
             {"a.htm", "b.htm", "c.htm"}},
            {1,
             {MessageKind::Stoppable, MessageKind::Stoppable, MessageKind::Plain},
             {done, done,
              QStringLiteral("Обработка остановлена по вашей команде.\nОчищено файлов: 2.\n"
                             "Оставлено без изменений выбранных файлов: 1.")},
             {"a.htm", "b.htm"}},
        };
        for (const Case& c : cases) {
            init();
            for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
                write(name, "<p><span>text</span></p>");
            }
            select({"a.htm", "b.htm", "c.htm"});
            recorder_.stopAt = c.stopAt;
            QVERIFY(commands_->apply(qb::CleaningOptions()));
            recorder_.stopAt = -1;
            QList<MessageKind> kinds;
            for (const auto& box : recorder_.boxes) {
                kinds.append(box.first);
            }
            QCOMPARE(kinds, c.kinds);
            QCOMPARE(recorder_.texts(), c.texts);
            std::vector<fs::path> cleaned;
            for (const std::string& name : c.cleaned) {
                cleaned.push_back(path(name));
            }
            QCOMPARE(cleaned_, cleaned);
            QCOMPARE(fs::exists(path("c.htm~")), c.stopAt < 0);
            cleanup();
        }
        init();
    }

    // The real box after a page: Enter, Esc and closing go on; only "Остановить" stops.
    void theBoxAfterAPageStopsOnlyByItsStopButton() {
        struct Case {
            const char* how;
            MessageAnswer answer;
        };
        const std::vector<Case> cases{{"enter", MessageAnswer::ok},
                                      {"escape", MessageAnswer::ok},
                                      {"close", MessageAnswer::ok},
                                      {"stop", MessageAnswer::stop}};
        for (const Case& c : cases) {
            QStringList buttons;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                for (QAbstractButton* button : box->buttons()) {
                    buttons.append(button->text());
                }
                const std::string how = c.how;
                if (how == "enter") {
                    QTest::keyClick(box, Qt::Key_Return);
                } else if (how == "escape") {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else if (how == "close") {
                    box->close();
                } else {
                    box->buttons()
                        .at(box->buttons().indexOf(box->button(QMessageBox::Ok)) == 0 ? 1 : 0)
                        ->click();
                }
            });
            QCOMPARE(
                showRealMessageBox(MessageKind::Stoppable, QStringLiteral("Операция выполнена!")),
                c.answer);
            buttons.sort();
            QCOMPARE(buttons, QStringList({QStringLiteral("&Остановить"), QStringLiteral("OK")}));
        }
    }

    // Cyrillic markers typed in the window cut a Windows-1251 page and a UTF-8 page alike; a page
    // without the block ends the run with one message that names it, the marker it lacks, the
    // pages cut before it and the files deleted with them.
    void aPageWithoutTheBlockIsToldWithWhatTheRunDidBeforeIt() {
        const std::string start = "<!-- \xD0\xE5\xEA\xEB\xE0\xEC\xE0 -->"; // Windows-1251
        const std::string end = "<!-- \xCA\xEE\xED\xE5\xF6 -->";
        const qb::AdMarkers markers = qb::adMarkersFromUtf8("!-- Реклама --", "!-- Конец --");
        struct Case {
            std::map<std::string, std::string> pages;
            QStringList selected;
            QString message;
        };
        const std::vector<Case> cases{
            {{{"a.htm", "a" + start + "<img src='ad1.gif'>" + end + "b"},
              {"b.htm", "a<!-- Реклама --><img src='ad2.gif'><!-- Конец -->b"},
              {"c.htm", "no block"},
              {"d.htm", "a" + start + end + "b"}},
             {"a.htm", "b.htm", "c.htm", "d.htm"},
             QStringLiteral("ОШИБКА ВВОДА!\nВ файле «c.htm» нет начала блока «<!-- Реклама -->».\n"
                            "Обработка остановлена на этом файле.\nРеклама удалена из файлов до "
                            "него: 2.\nВ корзину перемещены файлы: ad1.gif, ad2.gif.")},
            {{{"e.htm", "a" + start + "b"}, {"f.htm", "a" + start + end + "b"}},
             {"e.htm", "f.htm"},
             QStringLiteral("ОШИБКА ВВОДА!\nВ файле «e.htm» нет конца блока «<!-- Конец -->».\n"
                            "Обработка остановлена на этом файле.\nРеклама удалена из "
                            "файлов до него: 0.\nФайлы в корзину не перемещались.")},
        };
        for (const Case& c : cases) {
            init();
            for (const auto& [name, text] : c.pages) {
                write(name, text);
            }
            write("ad1.gif", "gif");
            write("ad2.gif", "gif");
            select(c.selected);
            commands_->removeAds(markers);
            QCOMPARE(recorder_.texts(), QStringList({c.message}));
            QCOMPARE(fs::exists(path("d.htm~")) || fs::exists(path("f.htm~")), false);
            cleanup();
        }
        init();
    }

  private:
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
    std::string readFile(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The page's bytes, its inode and its times to the nanosecond.
    static std::string stamp(const fs::path& page) {
        struct stat status {};
        if (::stat(page.c_str(), &status) != 0) {
            return "missing";
        }
        std::ifstream in(page, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return bytes + " " + std::to_string(status.st_ino) + " " +
               std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec) + " " +
               std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
    }
    // Lists the folder afresh and selects the entries shown as `names`.
    void select(const QStringList& names) {
        list_->setDirectory(folder_->path().toStdString());
        for (const QString& name : names) {
            const QList<QListWidgetItem*> found = list_->findItems(name, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(name));
            list_->selectEntry(list_->row(found.front()));
        }
    }

    MessageRecorder recorder_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> window_;
    FileListBox* list_ = nullptr;
    PieGauge* gauge_ = nullptr;
    QPushButton* button_ = nullptr;
    std::unique_ptr<PageCommands> commands_;
    std::vector<fs::path> cleaned_;
    std::vector<bool> unlockedWithButton_; // one entry per lock ended: the window was free again
};

QB_APP_TEST_MAIN(PageCommandsTest)

#include "page_commands_test.moc"
