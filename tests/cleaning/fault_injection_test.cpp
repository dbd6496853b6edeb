// The apply command with each of its file operations made to fail in turn, over real files: the
// k-th operation of a run fails with a real error number and the pages, their backups and the
// folder must show either the old state or the new one, never a mixture, never a left-over file,
// and the failure must be told.
#include "cleaning/cleaning_command.h"
#include "cleaning/file_error.h"
#include "cleaning/file_ops.h"
#include "cleaning/messages.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace qb {
namespace {

using test::listFolder;
using test::readFile;
using test::Recorder;
using test::TempDir;
using test::writeFile;

struct Scenario {
    const char* name;
    bool styleOverrides; // the second sweep and its intermediate file
    bool olderBackup;    // each page already has a backup of an earlier cleaning
    std::size_t pages;
    std::size_t flushGroupSize;
    bool stopAtFirstFailure; // the desktop stops; the command line goes on
};

const Scenario kScenarios[] = {
    {"one page", false, false, 1, 1, true},
    {"one page, older backup", false, true, 1, 1, true},
    {"one page, second sweep", true, false, 1, 1, true},
    {"one page, second sweep, older backup", true, true, 1, 1, true},
    {"group as the command line flushes it", false, true, 3, 3, false},
    {"group as the command line flushes it, second sweep", true, false, 3, 3, false},
    {"group that stops at the first failure", true, true, 3, 3, true},
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

std::string oldText(std::size_t i) {
    return "<  p style=\"color: red\">page " + std::to_string(i) + "</p>\r\n<  b>bold</b>\r\n";
}
const std::string kOlderBackup = "the backup of an earlier cleaning";

// One run of the command over fresh pages in `dir`, with `plan` installed.
struct CommandRun {
    std::vector<PageOutcome> outcomes;
    std::optional<std::string> thrown; // what() of the exception that ended the command
    Recorder recorder;
};

std::vector<std::filesystem::path> writePages(const TempDir& dir, const Scenario& s) {
    std::vector<std::filesystem::path> pages;
    for (std::size_t i = 0; i < s.pages; ++i) {
        const auto page = dir / ("page" + std::to_string(i) + ".htm");
        writeFile(page, oldText(i));
        if (s.olderBackup) {
            writeFile(page.string() + "~", kOlderBackup);
        }
        pages.push_back(page);
    }
    return pages;
}

void runCommand(const Scenario& s, const std::vector<std::filesystem::path>& pages,
                fileops::FaultPlan& plan, CommandRun& run) {
    CleaningOptions options;
    options.removeStyleOverrides = s.styleOverrides;
    options.removeStyleOverridesExceptTables = false;
    CommandSetup setup;
    setup.messages = &run.recorder;
    setup.stopAtFirstFailure = s.stopAtFirstFailure;
    setup.flushGroupSize = s.flushGroupSize;
    CleaningCommand command(options, setup);
    fileops::FaultScope scope(plan);
    try {
        run.outcomes = command.run(pages);
    } catch (const FileError& e) {
        run.thrown = e.what();
    }
}

class FaultInjection : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultInjection, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    const Scenario& s = GetParam();
    // A run without faults gives the new texts and the number of operations.
    TempDir cleanDir;
    const auto cleanPages = writePages(cleanDir, s);
    fileops::FaultPlan counting;
    CommandRun clean;
    runCommand(s, cleanPages, counting, clean);
    ASSERT_FALSE(clean.thrown) << *clean.thrown;
    std::vector<std::string> newText;
    for (std::size_t i = 0; i < s.pages; ++i) {
        newText.push_back(readFile(cleanPages[i]));
        ASSERT_NE(newText[i], oldText(i));
    }
    ASSERT_GT(counting.calls, 0u);

    for (const int error : {EIO, ENOSPC}) {
        for (std::uint64_t k = 1; k <= counting.calls; ++k) {
            TempDir dir;
            const auto pages = writePages(dir, s);
            fileops::FaultPlan plan;
            plan.failAt = k;
            plan.error = error;
            CommandRun run;
            runCommand(s, pages, plan, run);
            ASSERT_NE(plan.failedOperation, nullptr) << "operation " << k << " never came";
            SCOPED_TRACE(std::string(s.name) + ": operation " + std::to_string(k) + " (" +
                         plan.failedOperation + ") fails with " + std::strerror(error));

            std::size_t replaced = 0;
            bool failureTold = run.thrown.has_value();
            if (run.thrown) {
                EXPECT_NE(run.thrown->find(dir.path().string()), std::string::npos) << *run.thrown;
            }
            for (std::size_t i = 0; i < s.pages; ++i) {
                const std::string now = readFile(pages[i]);
                const std::string backup = pages[i].string() + "~";
                const auto outcome =
                    std::find_if(run.outcomes.begin(), run.outcomes.end(),
                                 [&](const PageOutcome& o) { return o.page == pages[i]; });
                if (now == newText[i]) {
                    ++replaced;
                    EXPECT_EQ(readFile(backup), oldText(i)) << pages[i];
                    if (outcome != run.outcomes.end()) {
                        EXPECT_EQ(outcome->status, PageStatus::cleaned) << pages[i];
                    }
                    continue;
                }
                EXPECT_EQ(now, oldText(i)) << pages[i];
                if (s.olderBackup) {
                    EXPECT_EQ(readFile(backup), kOlderBackup) << pages[i];
                } else {
                    EXPECT_FALSE(std::filesystem::exists(backup)) << pages[i];
                }
                if (outcome != run.outcomes.end()) {
                    EXPECT_EQ(outcome->status, PageStatus::failed) << pages[i];
                    EXPECT_FALSE(outcome->error.empty()) << pages[i];
                    failureTold = true;
                }
            }
            // "Операция выполнена!" only for pages that were replaced.
            EXPECT_EQ(std::count(run.recorder.messages.begin(), run.recorder.messages.end(),
                                 kOperationDoneMessage),
                      static_cast<std::ptrdiff_t>(replaced));
            EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos)
                << listFolder(dir.path());
            // Only a flush that a later one repeats may fail unnoticed.
            if (!failureTold) {
                EXPECT_EQ(replaced, s.pages);
                EXPECT_STREQ(plan.failedOperation, "syncfs");
            }
        }
    }
}

std::string scenarioName(const ::testing::TestParamInfo<Scenario>& scenario) {
    std::string name = scenario.param.name;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultInjection, ::testing::ValuesIn(kScenarios), scenarioName);

// A page of several megabytes is flushed to the disk on a second thread while it is written. The
// system reports a failed flush only once, to the first flush that comes after it, so a failure
// there must stop the page from being replaced just as a failure of the final flush does.
TEST(BackgroundFlush, AFailureLeavesTheLargePageAsItWasAndIsTold) {
    std::string large;
    while (large.size() < (9u << 20)) {
        large += oldText(large.size());
    }
    for (const bool secondSweep : {false, true}) {
        SCOPED_TRACE(secondSweep ? "second sweep" : "first sweep only");
        const Scenario s{"large page", secondSweep, true, 1, 1, true};
        for (const bool failing : {false, true}) {
            TempDir dir;
            const auto page = dir / "large.htm";
            writeFile(page, large);
            writeFile(page.string() + "~", kOlderBackup);
            fileops::FaultPlan plan;
            plan.onlyOperation = "fdatasync";
            plan.failAt = failing ? 1 : 0;
            plan.error = EIO;
            CommandRun run;
            runCommand(s, {page}, plan, run);
            // Flushes are asked for as the page grows, and each one asked for is made.
            EXPECT_GE(plan.calls, 1u);
            if (!failing) {
                EXPECT_FALSE(run.thrown);
                EXPECT_NE(readFile(page), large);
                EXPECT_EQ(readFile(page.string() + "~"), large);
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
