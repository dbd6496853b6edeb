// The page commands as a window starts them: what the window is handed to show, when its lock
// ends, and the report of a run stopped at a failing page, over real pages in a temporary folder
// and a bare window with a file list, a gauge and one button.
#include "app/command_thread.h"
#include "app/file_list.h"
#include "app/page_commands.h"
#include "app/pie_gauge.h"
#include "app_test_support.h"
#include "pageio/file_error.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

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

    // On an empty list the command only says so: nothing to show, and no success to report.
    void anEmptyListOnlySaysNoFileIsChosen() {
        write("notes.doc", "x");
        select({});
        QVERIFY(!commands_->apply(qb::CleaningOptions()));
        QCOMPARE(recorder_.texts(), QStringList({QStringLiteral("Вы не выбрали файл!")}));
        QVERIFY(cleaned_.empty());
        QCOMPARE(unlockedWithButton_, std::vector<bool>({true}));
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

  private:
    fs::path path(const std::string& name) const {
        return fs::path(folder_->path().toStdString()) / name;
    }
    void write(const std::string& name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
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
