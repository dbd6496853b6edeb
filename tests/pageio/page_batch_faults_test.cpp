// Both page commands with each of their file operations made to fail in turn, over real files:
// the k-th operation of a run fails with a real error number and the pages, their backups and
// the folder must show either the old state or the new one, never a mixture, never a left-over
// file, and the failure must be told.
#include "adremover/ad_removal.h"
#include "adremover/ad_texts.h"
#include "cleaning/cleaning_command.h"
#include "cleaning/messages.h"
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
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

namespace fs = std::filesystem;
using test::listFolder;
using test::readFile;
using test::Recorder;
using test::TempDir;
using test::writeFile;

enum class Command { cleaning, adRemoval };

struct Scenario {
    const char* name;
    Command command;
    bool styleOverrides; // cleaning: the second sweep and its intermediate file
    bool olderBackup;    // each page already has a backup of an earlier run
    std::size_t pages;
    std::size_t flushGroupSize;
    FailurePolicy onFailure;  // the desktop stops; the command line goes on
    bool scratchFile;         // cleaning: the first sweep's result goes through its scratch file
    bool flushWhileRewriting; // a group is flushed and swapped in while the next is rewritten
    std::size_t jobs;         // threads that rewrite pages
};

constexpr auto kStop = FailurePolicy::stopAtFirstFailure;
constexpr auto kGoOn = FailurePolicy::goOnAfterFailure;

const Scenario kScenarios[] = {
    {"clean one page", Command::cleaning, false, false, 1, 1, kStop, false, false, 1},
    {"clean one page, older backup", Command::cleaning, false, true, 1, 1, kStop, false, false, 1},
    {"clean one page, second sweep", Command::cleaning, true, false, 1, 1, kStop, false, false, 1},
    {"clean one page, second sweep, older backup", Command::cleaning, true, true, 1, 1, kStop,
     false, false, 1},
    {"clean a group as the command line flushes it", Command::cleaning, false, true, 3, 3, kGoOn,
     false, false, 1},
    {"clean a group as the command line flushes it, second sweep", Command::cleaning, true, false,
     3, 3, kGoOn, false, false, 1},
    {"clean a group that stops at the first failure", Command::cleaning, true, true, 3, 3, kStop,
     false, false, 1},
    {"remove ads from one page", Command::adRemoval, false, false, 1, 1, kStop, false, false, 1},
    {"remove ads from one page, older backup", Command::adRemoval, false, true, 1, 1, kStop, false,
     false, 1},
    {"remove ads from a group as the command line flushes it", Command::adRemoval, false, true, 3,
     3, kGoOn, false, false, 1},
    {"remove ads from pages one by one, stopping at the first failure", Command::adRemoval, false,
     false, 3, 1, kStop, false, false, 1},
    {"clean one page, second sweep through its scratch file", Command::cleaning, true, false, 1, 1,
     kStop, true, false, 1},
    {"clean a group, second sweep through scratch files", Command::cleaning, true, true, 3, 3,
     kGoOn, true, false, 1},
    {"clean groups, each flushed while the next is cleaned", Command::cleaning, true, false, 5, 2,
     kGoOn, false, true, 1},
    {"clean groups flushed while the next is cleaned, older backups", Command::cleaning, false,
     true, 5, 2, kGoOn, false, true, 1},
    {"clean groups, each page's second sweep on a second thread", Command::cleaning, true, false, 5,
     2, kGoOn, false, true, 2},
    {"clean a group on three threads, older backups, scratch files", Command::cleaning, true, true,
     4, 4, kGoOn, true, false, 3},
    {"clean groups of whole pages on two threads, older backups", Command::cleaning, false, true, 5,
     2, kGoOn, false, true, 2},
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// The ad remover's page i names its own picture, which goes once the page is replaced.
std::string picture(std::size_t i) {
    return "ad" + std::to_string(i) + ".gif";
}

std::string oldText(const Scenario& s, std::size_t i) {
    const std::string n = std::to_string(i);
    if (s.command == Command::cleaning) {
        return "<  p style=\"color: red\">page " + n + "</p>\r\n<  b>bold</b>\r\n";
    }
    return "<p>page " + n + "</p><" + std::string(kDefaultStartText) + "><img src=\"" + picture(i) +
           "\"><" + std::string(kDefaultEndText) + "><p>end</p>";
}
const std::string kOlderBackup = "the backup of an earlier run";

// What a run told about one page, whichever command ran.
struct Told {
    fs::path page;
    bool replaced = false;
    bool failed = false;
    std::string reason;
    fs::path deletedFile;
};

struct CommandRun {
    std::vector<Told> outcomes;
    std::optional<std::string> thrown; // what() of the exception that ended the command
    Recorder recorder;
};

std::vector<fs::path> writePages(const TempDir& dir, const Scenario& s) {
    std::vector<fs::path> pages;
    for (std::size_t i = 0; i < s.pages; ++i) {
        pages.push_back(dir / ("page" + std::to_string(i) + ".htm"));
        writeFile(pages.back(), oldText(s, i));
        if (s.command == Command::adRemoval) {
            writeFile(dir / picture(i), "gif");
        }
        if (s.olderBackup) {
            writeFile(pages.back().string() + "~", kOlderBackup);
        }
    }
    return pages;
}

std::vector<Told> runCleaning(const Scenario& s, const std::vector<fs::path>& pages,
                              Recorder& recorder) {
    CleaningOptions options;
    options.removeStyleOverrides = s.styleOverrides;
    options.removeStyleOverridesExceptTables = false;
    CommandSetup setup;
    setup.messages = &recorder;
    setup.batch = {s.onFailure, s.flushGroupSize, s.flushWhileRewriting, s.jobs};
    if (s.scratchFile) {
        setup.firstResultMemory = 0;
    }
    std::vector<Told> told;
    for (const PageOutcome& o : CleaningCommand(options, setup).run(pages)) {
        told.push_back({o.page,
                        o.status == PageStatus::cleaned,
                        o.status == PageStatus::failed,
                        errorText(o.error),
                        {}});
    }
    return told;
}

std::vector<Told> runAdRemoval(const Scenario& s, const std::vector<fs::path>& pages,
                               Recorder& recorder) {
    RemovalSetup setup;
    setup.messages = &recorder;
    setup.batch = {s.onFailure, s.flushGroupSize, s.flushWhileRewriting, s.jobs};
    std::vector<Told> told;
    for (const RemovalOutcome& o : AdRemoval(AdMarkers{}, setup).run(pages)) {
        told.push_back({o.page, o.status == RemovalStatus::removed,
                        o.status == RemovalStatus::failed, errorText(o.error), o.deletedFile});
    }
    return told;
}

void runCommand(const Scenario& s, const std::vector<fs::path>& pages, fileops::FaultPlan& plan,
                CommandRun& run) {
    fileops::FaultScope scope(plan);
    try {
        run.outcomes = s.command == Command::cleaning ? runCleaning(s, pages, run.recorder)
                                                      : runAdRemoval(s, pages, run.recorder);
    } catch (const FileError& e) {
        run.thrown = e.what();
    }
}

// The messages that close a page or a command agree with what was replaced: "Операция
// выполнена!" once per cleaned page; the ad remover's closing message exactly when no failure
// stopped it.
void expectClosingMessages(const Scenario& s, const CommandRun& run, std::size_t replaced) {
    const auto& messages = run.recorder.messages;
    if (s.command == Command::cleaning) {
        EXPECT_EQ(std::count(messages.begin(), messages.end(), kOperationDoneMessage),
                  static_cast<std::ptrdiff_t>(replaced));
        return;
    }
    const bool closed =
        std::find(messages.begin(), messages.end(), kAdsRemovedMessage) != messages.end();
    EXPECT_EQ(closed, !run.thrown);
}

class PageBatchFaults : public ::testing::TestWithParam<Scenario> {};

TEST_P(PageBatchFaults, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    const Scenario& s = GetParam();
    const bool pictures = s.command == Command::adRemoval;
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
        ASSERT_NE(newText[i], oldText(s, i));
        if (pictures) {
            ASSERT_FALSE(fs::exists(cleanDir / picture(i)));
        }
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
                const bool pictureKept = pictures && fs::exists(dir / picture(i));
                const auto outcome =
                    std::find_if(run.outcomes.begin(), run.outcomes.end(),
                                 [&](const Told& o) { return o.page == pages[i]; });
                const bool announced = outcome != run.outcomes.end();
                if (announced && pictures) {
                    // The picture is gone exactly when the outcome says so.
                    EXPECT_EQ(outcome->deletedFile.empty(), pictureKept) << pages[i];
                }
                if (now == newText[i]) {
                    ++replaced;
                    // An older backup stays; otherwise the old text became the backup.
                    EXPECT_EQ(readFile(backup), s.olderBackup ? kOlderBackup : oldText(s, i))
                        << pages[i];
                    if (announced) {
                        EXPECT_TRUE(outcome->replaced) << pages[i];
                    }
                    continue;
                }
                EXPECT_EQ(now, oldText(s, i)) << pages[i];
                if (pictures) {
                    EXPECT_TRUE(pictureKept) << pages[i];
                }
                if (s.olderBackup) {
                    EXPECT_EQ(readFile(backup), kOlderBackup) << pages[i];
                } else {
                    EXPECT_FALSE(fs::exists(backup)) << pages[i];
                }
                if (announced) {
                    EXPECT_TRUE(outcome->failed) << pages[i];
                    EXPECT_FALSE(outcome->reason.empty()) << pages[i];
                    failureTold = true;
                }
            }
            expectClosingMessages(s, run, replaced);
            EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos)
                << listFolder(dir.path());
            // Untold: a flush that a later one repeats, or a picture that could not be deleted.
            if (!failureTold) {
                EXPECT_EQ(replaced, s.pages);
                const std::string_view failed = plan.failedOperation;
                EXPECT_TRUE(failed == "syncfs" || (pictures && failed == "unlink")) << failed;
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

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchFaults, ::testing::ValuesIn(kScenarios), scenarioName);

// A page of several megabytes is flushed to the disk on a second thread while it is written. The
// system reports a failed flush only once, to the first flush that comes after it, so a failure
// there must stop the page from being replaced just as a failure of the final flush does.
TEST(BackgroundFlush, AFailureLeavesTheLargePageAsItWasAndIsTold) {
    for (const bool secondSweep : {false, true}) {
        SCOPED_TRACE(secondSweep ? "second sweep" : "first sweep only");
        const Scenario s{
            "large page", Command::cleaning, secondSweep, true, 1, 1, kStop, false, false, 1};
        std::string large;
        while (large.size() < (9u << 20)) {
            large += oldText(s, large.size());
        }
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
