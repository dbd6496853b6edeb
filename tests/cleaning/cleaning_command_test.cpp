// The apply command over real files: order, messages, the link report's headings, the gauge,
// and the safe replacement of pages under failures.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qb {
namespace {

using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Records what the user would see: messages (with the gauge at that moment), finished pages.
class Recorder : public MessageSink, public ProgressSink, public LinkProber {
  public:
    void showMessage(std::string_view text) override {
        messages.emplace_back(text);
        gaugeAtMessages.push_back(gauge);
    }
    void pageFinished(const PageOutcome& outcome) override { finished.push_back(outcome); }
    bool stopAsked() override { return finished.size() >= stopAfter; }
    void progressChanged(int position) override {
        positions.push_back(position);
        gauge = position;
        maxDuringSweep = position == 100 ? maxDuringSweep : std::max(maxDuringSweep, position);
    }
    bool isConnected() override { return connected; }
    std::shared_future<bool> probe(std::string_view, const std::filesystem::path&) override {
        std::promise<bool> answer;
        answer.set_value(false);
        return answer.get_future().share();
    }

    std::vector<std::string> messages;
    std::vector<int> gaugeAtMessages;
    std::vector<PageOutcome> finished;
    std::size_t stopAfter = SIZE_MAX; // pages told before the user stops the run
    std::vector<int> positions;
    int gauge = 0;
    int maxDuringSweep = 0;
    bool connected = false;
};

class CleaningCommandTest : public ::testing::Test {
  protected:
    CleaningCommand command(bool stopAtFirstFailure = true, std::size_t group = 1) {
        CommandSetup setup;
        setup.reportPath = dir / std::string(LinkReport::kFileName);
        setup.progress = &recorder;
        setup.messages = &recorder;
        setup.prober = &recorder;
        setup.batch = {stopAtFirstFailure ? FailurePolicy::stopAtFirstFailure
                                          : FailurePolicy::goOnAfterFailure,
                       group};
        return CleaningCommand(options, setup);
    }
    std::filesystem::path page(std::string_view name, std::string_view text) {
        writeFile(dir / name, text);
        return dir / name;
    }

    TempDir dir;
    CleaningOptions options;
    Recorder recorder;
};

TEST_F(CleaningCommandTest, EmptyListOnlySaysNoFileWasChosen) {
    options.checkLinks = true;
    EXPECT_TRUE(command().run({}, false).empty());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kNoFileSelectedMessage)});
    EXPECT_EQ(listFolder(dir.path()), "");
}

TEST_F(CleaningCommandTest, NothingSelectedTouchesNothingButCreatesTheEmptyReport) {
    options.checkLinks = true;
    recorder.connected = true;
    EXPECT_TRUE(command().run({}).empty());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kConnectedMessage)});
    EXPECT_EQ(readFile(dir / std::string(LinkReport::kFileName)), "");
    EXPECT_EQ(recorder.gauge, 0);
}

TEST_F(CleaningCommandTest, CleansEachPageInPlaceAndKeepsTheOldOneAsBackup) {
    const std::string oldA = "<p  >a</p>\r\n";
    const std::string oldB = "no tags at all \xE0\xE1\xE2";
    const auto a = page("index.htm", oldA);
    const auto b = page("b.htm", oldB);
    ::chmod(a.c_str(), 0640);
    const auto outcomes = command().run({a, b});

    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].status, PageStatus::cleaned);
    EXPECT_EQ(outcomes[0].bytesBefore, oldA.size());
    EXPECT_EQ(outcomes[0].bytesAfter, oldA.size() - 2);
    EXPECT_EQ(readFile(a), "<p>a</p>\r\n");
    EXPECT_EQ(readFile(dir / "index.htm~"), oldA);
    // A page that comes out as it was is left untouched, without a backup.
    EXPECT_EQ(outcomes[1].status, PageStatus::unchanged);
    EXPECT_EQ(readFile(b), oldB);
    EXPECT_EQ(listFolder(dir.path()), "b.htm index.htm index.htm~");
    EXPECT_EQ(std::filesystem::status(a).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    // Each page is announced with the gauge full, which drops back to 0 afterwards.
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{std::string(kOperationDoneMessage),
                                                           std::string(kOperationDoneMessage)}));
    EXPECT_EQ(recorder.gaugeAtMessages, (std::vector<int>{100, 100}));
    EXPECT_EQ(recorder.gauge, 0);
}

// The user stops the run in answer to a page's message: the pages after it stay as they were.
TEST_F(CleaningCommandTest, AStopAskedAfterAPageLeavesThePagesAfterIt) {
    const std::string text = "<p><span>a</span></p>";
    const auto a = page("a.htm", text);
    const auto b = page("b.htm", text);
    const auto c = page("c.htm", text);
    recorder.stopAfter = 1;
    const auto outcomes = command().run({a, b, c});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(readFile(a), "<p>a</p>");
    EXPECT_EQ(readFile(b), text);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm c.htm");
    EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kOperationDoneMessage)});
}

// The gauge follows the share of the page read: half a page of tags takes it to half its cap
// however many tags that is, and the last tag near the page's end to the cap (95).
TEST_F(CleaningCommandTest, TheGaugeClimbsWithTheShareOfThePageRead) {
    std::string text;
    while (text.size() < 100000) {
        text += "<span>x</span>";
    }
    text += std::string(text.size(), 'x') + "<span>x</span>";
    const auto p = page("a.htm", text);
    command().run({p});
    const auto last = std::find(recorder.positions.begin(), recorder.positions.end(), 100);
    ASSERT_NE(last, recorder.positions.begin());
    EXPECT_GE(*(last - 1), 94);
    EXPECT_LE(*(last - 1), 95);
    EXPECT_TRUE(std::is_sorted(recorder.positions.begin(), last));
    // Before the last tag: no further than the half read.
    EXPECT_LE(*(last - 2), 48);
    EXPECT_GE(*(last - 2), 46);
}

TEST_F(CleaningCommandTest, AnOlderBackupIsKept) {
    const auto a = page("a.htm", "<b  >new old</b>");
    writeFile(dir / "a.htm~", "the backup of an earlier cleaning");
    markAsBackup(dir / "a.htm~");
    command().run({a});
    EXPECT_EQ(readFile(a), "<b>new old</b>");
    EXPECT_EQ(readFile(dir / "a.htm~"), "the backup of an earlier cleaning");
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~");
}

TEST_F(CleaningCommandTest, AFolderEntryIsSkippedSilently) {
    std::filesystem::create_directory(dir / "sub");
    const auto a = page("a.htm", "<i  >x");
    const auto outcomes = command().run({dir / "sub", a});
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].status, PageStatus::skipped);
    EXPECT_EQ(outcomes[1].status, PageStatus::cleaned);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(listFolder(dir / "sub"), "");
}

TEST_F(CleaningCommandTest, LinkReportHeadsEachPageWithItsPath) {
    options.checkLinks = true;
    const auto a = page("a.htm", "x");
    const auto b = page("b.htm", "y");
    command().run({a, b});
    const std::string heading = "\r\n           ";
    EXPECT_EQ(readFile(dir / std::string(LinkReport::kFileName)),
              heading + a.string() + " :\r\n\r\n" + heading + b.string() + " :\r\n\r\n");
    EXPECT_EQ(recorder.messages.front(), kNotConnectedMessage);
}

TEST_F(CleaningCommandTest, WideEncodingsAreCleanedInTheirOwnEncoding) {
    for (const auto& form : test::wideForms()) {
        SCOPED_TRACE(form.name);
        const std::string text = test::encodeWide("<p   class=MsoNormal>\xD0\x96</p>", form);
        const auto p = page("wide.htm", text);
        command().run({p});
        EXPECT_EQ(readFile(p), test::encodeWide("<p>\xD0\x96</p>", form));
        EXPECT_EQ(readFile(dir / "wide.htm~"), text);
        EXPECT_EQ(listFolder(dir.path()), "wide.htm wide.htm~");
        std::filesystem::remove(dir / "wide.htm~");
    }
    // A UTF-8 byte-order mark is single-byte text as far as the rules go.
    const auto utf8 = page("utf8.htm", "\xEF\xBB\xBF<p  >");
    command().run({utf8});
    EXPECT_EQ(readFile(utf8), "\xEF\xBB\xBF<p>");
}

// A byte 26 may end a page (old editors put one there) and is dropped; with anything after it the
// file is binary or damaged, and cutting it there would lose the rest: the page is refused,
// unchanged, with nothing left beside it, and the error says where the byte stands, also when
// the rules had already written a good part of the page.
TEST_F(CleaningCommandTest, TextAfterAByte26RefusesThePage) {
    // (Binary data with other bytes no text holds is refused before it is read: text_sniff.h.)
    const std::string binary = "<b>tex</\x1a>";
    const std::string late = std::string(300 * 1024, 'x') + "<p class=a>\x1a</p>";
    const std::string ended = "<p  >x\x1a";
    const auto a = page("binary.htm", binary);
    const auto b = page("late.htm", late);
    const auto c = page("ended.htm", ended);
    const auto outcomes = command(false).run({a, b, c});
    ASSERT_EQ(outcomes.size(), 3u);
    const std::uint64_t positions[] = {8, 300 * 1024 + 11};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(outcomes[i].status, PageStatus::failed);
        try {
            std::rethrow_exception(outcomes[i].error);
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), PageErrc::endMarkInside);
            EXPECT_EQ(e.detail().bytePosition, positions[i]);
        }
    }
    EXPECT_EQ(readFile(a), binary);
    EXPECT_EQ(readFile(b), late);
    EXPECT_EQ(readFile(c), "<p>x");
    EXPECT_EQ(listFolder(dir.path()), "binary.htm ended.htm ended.htm~ late.htm");
}

TEST_F(CleaningCommandTest, AFailureEndsTheCommandAfterThePagesBeforeIt) {
    const auto a = page("a.htm", "<a  >");
    const auto c = page("c.htm", "<c  >");
    try {
        command().run({a, dir / "missing.htm", c});
        FAIL() << "a missing page must end the command";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "missing.htm");
    }
    EXPECT_EQ(readFile(a), "<a>");
    EXPECT_EQ(readFile(c), "<c  >");
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.gauge, 0);
}

TEST_F(CleaningCommandTest, ARenameThatFailsLeavesThePageAndNoTemporaryFile) {
    // The backup name is taken by a folder that is not empty, so the old page cannot be kept.
    const auto a = page("a.htm", "<a  >");
    std::filesystem::create_directory(dir / "a.htm~");
    writeFile(dir / "a.htm~" / "x", "x");
    EXPECT_THROW(command().run({a}), FileError);
    EXPECT_EQ(readFile(a), "<a  >");
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CleaningCommandTest, GroupedFlushesGoOnPastFailuresInOrder) {
    std::vector<std::filesystem::path> pages;
    for (int i = 0; i < 7; ++i) {
        pages.push_back(page("p" + std::to_string(i) + ".htm", "<p  >" + std::to_string(i)));
    }
    std::filesystem::create_directory(dir / "p3.htm~");
    writeFile(dir / "p3.htm~" / "x", "x");
    pages.insert(pages.begin() + 5, dir / "missing.htm");
    const auto outcomes = command(false, 3).run(pages);
    ASSERT_EQ(outcomes.size(), 8u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].page, pages[i]);
        const bool fails = i == 3 || i == 5;
        EXPECT_EQ(outcomes[i].status, fails ? PageStatus::failed : PageStatus::cleaned) << i;
        EXPECT_EQ(outcomes[i].error == nullptr, !fails) << i;
    }
    EXPECT_EQ(readFile(dir / "p3.htm"), "<p  >3");
    EXPECT_EQ(readFile(dir / "p6.htm"), "<p>6");
    EXPECT_EQ(recorder.messages.size(), 6u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string().rfind("QB!__", 0), 0u) << entry.path();
    }
}

// An interrupted run may leave the temporary file or a temporary backup behind, as a file or as
// a link: the temporary file's name is taken over, a temporary backup's is not needed where the
// file system links files (the backup is linked under its own name) and is left alone, and
// nothing a link names is touched.
TEST_F(CleaningCommandTest, ALeftOverTemporaryNameIsTakenOverAndNoLinkFollowed) {
    for (const char* leftOver : {"QB!__a.htm", "QB!__a.htm~"}) {
        for (const bool asLink : {true, false}) {
            SCOPED_TRACE(std::string(leftOver) + (asLink ? " as a link" : " as a file"));
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                std::filesystem::remove_all(entry.path());
            }
            const auto a = page("a.htm", "<a  >");
            writeFile(dir / "victim", "must stay");
            if (asLink) {
                std::filesystem::create_symlink(dir / "victim", dir / leftOver);
            } else {
                writeFile(dir / leftOver, "left over");
            }
            command().run({a});
            EXPECT_EQ(readFile(a), "<a>");
            EXPECT_EQ(readFile(dir / "a.htm~"), "<a  >");
            EXPECT_EQ(readFile(dir / "victim"), "must stay");
            const bool backupLeftOver = std::string_view(leftOver).ends_with("~");
            EXPECT_EQ(listFolder(dir.path()),
                      backupLeftOver ? "QB!__a.htm~ a.htm a.htm~ victim" : "a.htm a.htm~ victim");
        }
    }
}

// Where the file system cannot link files, the old page is copied under the temporary backup
// name and takes the backup's name once the new page is in place; an older backup stays.
TEST_F(CleaningCommandTest, WithoutHardLinksTheBackupIsACopy) {
    for (const bool olderBackup : {false, true}) {
        SCOPED_TRACE(olderBackup ? "older backup" : "no backup yet");
        const auto a = page("a.htm", "<a  >");
        std::filesystem::remove(dir / "a.htm~");
        if (olderBackup) {
            writeFile(dir / "a.htm~", "an older backup");
            markAsBackup(dir / "a.htm~");
        }
        fileops::FaultPlan plan;
        plan.onlyOperation = "link";
        plan.failAt = 1;
        plan.failFromThenOn = true;
        plan.error = EPERM;
        {
            fileops::FaultScope scope(plan);
            const auto outcomes = command().run({a});
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].status, PageStatus::cleaned);
        }
        EXPECT_EQ(readFile(a), "<a>");
        EXPECT_EQ(readFile(dir / "a.htm~"), olderBackup ? "an older backup" : "<a  >");
        EXPECT_EQ(backupMarkOf(dir / "a.htm~"), BackupMark::ours);
        EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~");
        EXPECT_EQ(plan.calls, olderBackup ? 1u : 2u);
    }
}

// The new page keeps the old one's permissions, whether the file is created with them or they
// are set afterwards (a mode the creation mask cuts, a set-id bit).
// (A page whose owner may not write it is refused: tests/cli/backups_test.cpp.)
TEST_F(CleaningCommandTest, EachPageKeepsItsPermissions) {
    for (const mode_t mode : {0640u, 0600u, 0664u, 0777u, 04755u, 02644u}) {
        SCOPED_TRACE(mode);
        const auto a = page("a" + std::to_string(mode) + ".htm", "<a  >");
        ASSERT_EQ(::chmod(a.c_str(), mode), 0);
        command().run({a});
        EXPECT_EQ(readFile(a), "<a>");
        struct stat status {};
        ASSERT_EQ(::stat(a.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

TEST_F(CleaningCommandTest, CleanIntoChangesNoFile) {
    const auto a = page("a.htm", "<a  >");
    ByteWriter out;
    out.create(dir / "out");
    command().cleanInto(a, out);
    out.close();
    EXPECT_EQ(readFile(dir / "out"), "<a>");
    EXPECT_EQ(listFolder(dir.path()), "a.htm out");
}

// Pages cleaned into writers one after another by one command share the records of style
// override removal, as the pages of a run do: the same texts come out.
TEST_F(CleaningCommandTest, CleanIntoPageAfterPageCarriesTheStyleOverrideRecords) {
    options.removeStyleOverrides = true;
    const std::string first = "<p class=A>1</p><p class=A>2</p><p class=A>3</p>";
    const std::string second = "<style>\r\np.A {margin: 0;}\r\np.B {margin: 1px;}\r\n</style>"
                               "<p class=B>x</p>";
    const std::vector<std::filesystem::path> pages = {page("a.htm", first), page("b.htm", second)};
    CleaningCommand preview = command();
    std::vector<std::string> previewed;
    for (const auto& p : pages) {
        ByteWriter out;
        out.create(dir / "out");
        preview.cleanInto(p, out);
        out.close();
        previewed.push_back(readFile(dir / "out"));
    }
    std::filesystem::remove(dir / "out");
    EXPECT_EQ(listFolder(dir.path()), "a.htm b.htm");

    command().run(pages);
    EXPECT_EQ(previewed, (std::vector<std::string>{readFile(pages[0]), readFile(pages[1])}));
    EXPECT_EQ(previewed[1], "<style>p \r\n{ margin: 0;}\r\n</style><p>x</p>");
}

} // namespace
} // namespace qb
