// The cleaning command with each of its file operations made to fail in turn, over real files
// (support/fault_walk.h), in the ways the desktop and the command line run it.
#include "cleaning/cleaning_command.h"
#include "cleaning/messages.h"
#include "fileops/file_ops.h"
#include "pageio/page_backup.h"
#include "support/fault_walk.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <gtest/gtest.h>

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::FaultedCommand;
using test::FaultRun;
using test::kOlderBackup;
using test::listFolder;
using test::readFile;
using test::TempDir;
using test::ToldPage;
using test::writeFile;

struct Scenario {
    const char* name;
    bool styleOverrides; // the second sweep and its intermediate file
    bool olderBackup;    // each page already has a backup of an earlier run
    std::size_t pages;
    std::size_t flushGroupSize;
    FailurePolicy onFailure;  // the desktop stops; the command line goes on
    bool scratchFile;         // the first sweep's result goes through its scratch file
    bool flushWhileRewriting; // a group is flushed and swapped in while the next is rewritten
    std::size_t jobs;         // threads that rewrite pages
    bool numberedBackups = false;
    bool otherOwner = false; // as root, the pages belong to another user and group
};

constexpr auto kStop = FailurePolicy::stopAtFirstFailure;
constexpr auto kGoOn = FailurePolicy::goOnAfterFailure;

const Scenario kScenarios[] = {
    {"one page", false, false, 1, 1, kStop, false, false, 1},
    {"one page, older backup", false, true, 1, 1, kStop, false, false, 1},
    {"one page, second sweep", true, false, 1, 1, kStop, false, false, 1},
    {"one page, second sweep, older backup", true, true, 1, 1, kStop, false, false, 1},
    {"a group as the command line flushes it", false, true, 3, 3, kGoOn, false, false, 1},
    {"a group as the command line flushes it, second sweep", true, false, 3, 3, kGoOn, false, false,
     1},
    {"a group that stops at the first failure", true, true, 3, 3, kStop, false, false, 1},
    {"one page, second sweep through its scratch file", true, false, 1, 1, kStop, true, false, 1},
    {"a group, second sweep through scratch files", true, true, 3, 3, kGoOn, true, false, 1},
    {"groups, each flushed while the next is cleaned", true, false, 5, 2, kGoOn, false, true, 1},
    {"groups flushed while the next is cleaned, older backups", false, true, 5, 2, kGoOn, false,
     true, 1},
    {"groups, each page's second sweep on a second thread", true, false, 5, 2, kGoOn, false, true,
     2},
    {"a group on three threads, older backups, scratch files", true, true, 4, 4, kGoOn, true, false,
     3},
    {"groups of whole pages on two threads, older backups", false, true, 5, 2, kGoOn, false, true,
     2},
    {"one page of another owner, numbered backup", false, false, 1, 1, kStop, false, false, 1, true,
     true},
    {"a group of another owner's pages, numbered backups beside older ones", true, true, 3, 3,
     kGoOn, false, true, 2, true, true},
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

std::string oldText(std::size_t i) {
    return "<p   style=\"color: red\">page " + std::to_string(i) +
           "</p>\r\n<b>bold</b><img border=0 src=x.gif>\r\n";
}

std::vector<ToldPage> runCleaning(const Scenario& s, const std::vector<fs::path>& pages,
                                  test::Recorder& recorder) {
    CleaningOptions options;
    options.removeStyleOverrides = s.styleOverrides;
    options.removeStyleOverridesExceptTables = false;
    CommandSetup setup;
    setup.messages = &recorder;
    setup.batch = {s.onFailure, s.flushGroupSize, s.flushWhileRewriting, s.jobs};
    setup.batch.backups = s.numberedBackups ? BackupMode::numbered : BackupMode::simple;
    if (s.scratchFile) {
        setup.firstResultMemory = 0;
    }
    std::vector<ToldPage> told;
    for (const PageOutcome& o : CleaningCommand(options, setup).run(pages)) {
        told.push_back({o.page,
                        o.status == PageStatus::cleaned,
                        o.status == PageStatus::failed,
                        errorText(o.error),
                        {}});
    }
    return told;
}

FaultedCommand cleaningOver(const Scenario& s) {
    FaultedCommand command;
    command.pages = s.pages;
    command.olderBackup = s.olderBackup;
    command.numberedBackups = s.numberedBackups;
    command.otherOwner = s.otherOwner;
    command.oldText = oldText;
    command.run = [s](const std::vector<fs::path>& pages, test::Recorder& recorder) {
        return runCleaning(s, pages, recorder);
    };
    // "Операция выполнена!" once per cleaned page.
    command.expectClosingMessages = [](const FaultRun& run, std::size_t replaced) {
        const auto& messages = run.recorder.messages;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), kOperationDoneMessage),
                  static_cast<std::ptrdiff_t>(replaced));
    };
    return command;
}

class CleaningFaults : public ::testing::TestWithParam<Scenario> {};

TEST_P(CleaningFaults, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    test::expectEveryFaultLeavesOldOrNew(cleaningOver(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Runs, CleaningFaults, ::testing::ValuesIn(kScenarios),
                         test::scenarioName<Scenario>);

// A page of several megabytes is flushed to the disk on a second thread while it is written. The
// system reports a failed flush only once, to the first flush that comes after it, so a failure
// there must stop the page from being replaced just as a failure of the final flush does.
TEST(BackgroundFlush, AFailureLeavesTheLargePageAsItWasAndIsTold) {
    for (const bool secondSweep : {false, true}) {
        SCOPED_TRACE(secondSweep ? "second sweep" : "first sweep only");
        const FaultedCommand command =
            cleaningOver({"large page", secondSweep, true, 1, 1, kStop, false, false, 1});
        std::string large;
        while (large.size() < (9u << 20)) {
            large += oldText(large.size());
        }
        for (const bool failing : {false, true}) {
            TempDir dir;
            const auto page = dir / "large.htm";
            writeFile(page, large);
            writeFile(page.string() + "~", kOlderBackup);
            markAsBackup(page.string() + "~");
            fileops::FaultPlan plan;
            plan.onlyOperation = "fdatasync";
            plan.failAt = failing ? 1 : 0;
            plan.error = EIO;
            FaultRun run;
            test::runUnderFaults(command, {page}, plan, run);
            // Flushes are asked for as the page grows, and each one asked for is made.
            EXPECT_GE(plan.calls, 1u);
            if (!failing) {
                EXPECT_FALSE(run.thrown);
                EXPECT_NE(readFile(page), large);
                EXPECT_EQ(readFile(page.string() + "~"), kOlderBackup);
                continue;
            }
            ASSERT_TRUE(run.thrown);
            EXPECT_NE(run.thrown->find("QB!__large.htm"), std::string::npos) << *run.thrown;
            EXPECT_EQ(readFile(page), large);
            EXPECT_EQ(readFile(page.string() + "~"), kOlderBackup);
            EXPECT_TRUE(run.recorder.messages.empty());
            EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos)
                << listFolder(dir.path());
        }
    }
}

} // namespace
} // namespace qb
