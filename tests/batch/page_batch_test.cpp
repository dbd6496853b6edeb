// The page batch in each of its modes, with a command of the tests' own that records every call
// (recording_rewrite.h), over real pages in a temporary folder: the order of the calls, the
// threads they run on, what a failing page does to the run, and every file operation made to
// fail in turn.
#include "batch/page_batch.h"
#include "batch/page_entry.h"
#include "recording_rewrite.h"
#include "support/fault_walk.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <vector>

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::Call;
using test::CallRecord;
using test::PageFault;
using test::readFile;
using test::RecordingRewrite;
using test::TempDir;

constexpr auto kStop = FailurePolicy::stopAtFirstFailure;
constexpr auto kGoOn = FailurePolicy::goOnAfterFailure;

struct Mode {
    const char* name;
    FailurePolicy onFailure;
    std::size_t flushGroupSize;
    bool flushWhileRewriting;
    std::size_t jobs;
    bool split;  // the command splits its rewrite
    bool beside; // its pages may be rewritten beside each other
};

// While stopping at the first failure, groups, flushing beside and jobs are not used.
const Mode kModes[] = {
    {"StopAtFirstFailure", kStop, 1, false, 1, false, false},
    {"StopAtFirstFailureSplitAskingForEverything", kStop, 3, true, 4, true, true},
    {"GoOnInFlushGroups", kGoOn, 3, false, 1, false, false},
    {"GoOnSplitOnOneJob", kGoOn, 3, false, 1, true, false},
    {"GoOnSeveralJobsNeitherSplitNorBeside", kGoOn, 3, false, 3, false, false},
    {"FlushWhileRewriting", kGoOn, 3, true, 1, false, false},
    {"SplitRestsOnLanes", kGoOn, 3, false, 3, true, false},
    {"SplitRestsOnLanesFlushWhileRewriting", kGoOn, 3, true, 2, true, false},
    {"WholePagesBeside", kGoOn, 3, false, 3, false, true},
    {"WholePagesBesideFlushWhileRewriting", kGoOn, 3, true, 3, false, true},
    {"SplitPagesBeside", kGoOn, 3, false, 3, true, true},
    {"SplitPagesBesideFlushWhileRewriting", kGoOn, 3, true, 4, true, true},
};

void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

bool stops(const Mode& mode) {
    return mode.onFailure == kStop;
}

std::size_t groupOf(const Mode& mode, std::size_t page) {
    return stops(mode) ? page : page / mode.flushGroupSize;
}

// Which calls run on lanes rather than on the run's thread.
enum class OnLanes { nothing, rests, everyRewrite };

OnLanes onLanes(const Mode& mode) {
    if (stops(mode) || mode.jobs < 2) {
        return OnLanes::nothing;
    }
    if (mode.beside) {
        return OnLanes::everyRewrite;
    }
    return mode.split ? OnLanes::rests : OnLanes::nothing;
}

std::size_t laneCount(const Mode& mode) {
    return onLanes(mode) == OnLanes::everyRewrite ? mode.jobs : mode.jobs - 1;
}

BatchSetup setupOf(const Mode& mode, const std::atomic<bool>* stop = nullptr) {
    return {mode.onFailure, mode.flushGroupSize, mode.flushWhileRewriting, mode.jobs, stop};
}

std::string oldText(std::size_t i) {
    return "<p>page " + std::to_string(i) + "</p>\r\n";
}

constexpr std::size_t kPages = 7;

std::vector<fs::path> writePages(const TempDir& dir) {
    std::vector<fs::path> pages;
    for (std::size_t i = 0; i < kPages; ++i) {
        pages.push_back(dir / ("page" + std::to_string(i) + ".htm"));
        test::writeFile(pages.back(), oldText(i));
    }
    return pages;
}

struct Ran {
    std::optional<PageBatch::Result> result;
    std::optional<std::string> thrown; // what() of the error that ended the run
    std::vector<CallRecord> calls;
};

Ran runBatch(const Mode& mode, RecordingRewrite& command, const std::vector<fs::path>& pages,
             const std::atomic<bool>* stop = nullptr) {
    Ran ran;
    try {
        ran.result = PageBatch(setupOf(mode, stop)).run(pages, command);
    } catch (const std::exception& e) {
        ran.thrown = e.what();
    }
    ran.calls = command.calls();
    return ran;
}

const CallRecord* findCall(const std::vector<CallRecord>& calls, Call call, std::size_t page) {
    const auto found = std::find_if(calls.begin(), calls.end(), [&](const CallRecord& c) {
        return c.call == call && c.page == page;
    });
    return found == calls.end() ? nullptr : &*found;
}

std::size_t countCalls(const std::vector<CallRecord>& calls, Call call, std::size_t page) {
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
        return c.call == call && c.page == page;
    }));
}

// Pages are announced once each, in list order; a page is told it is in place once, before it
// is announced, exactly when it was replaced. When a page is announced, the pages of its flush
// group and of the groups before it hold their new text, and none of the later groups does.
void expectAnnouncedInOrder(const Mode& mode, const std::vector<CallRecord>& calls,
                            const std::vector<bool>& replacedAtEnd) {
    std::optional<std::size_t> last;
    for (const CallRecord& announce : calls) {
        if (announce.call != Call::announce) {
            continue;
        }
        const std::size_t i = announce.page;
        SCOPED_TRACE("announce of page " + std::to_string(i));
        if (last) {
            EXPECT_GT(i, *last);
        }
        last = i;
        const CallRecord* replaced = findCall(calls, Call::replaced, i);
        EXPECT_EQ(countCalls(calls, Call::replaced, i), replacedAtEnd[i] ? 1u : 0u);
        if (replaced != nullptr) {
            EXPECT_LT(replaced->sequence, announce.sequence);
        }
        for (std::size_t j = 0; j < kPages; ++j) {
            EXPECT_EQ(announce.onDisk[j], replacedAtEnd[j] && groupOf(mode, j) <= groupOf(mode, i))
                << "page " << j;
        }
    }
}

// A split rewrite's parts in order come in list order, each after its page's first part and
// before its rest.
void expectTurnsInOrder(const std::vector<CallRecord>& calls) {
    std::optional<std::size_t> last;
    for (const CallRecord& turn : calls) {
        if (turn.call != Call::inOrder) {
            continue;
        }
        const std::size_t i = turn.page;
        SCOPED_TRACE("part in order of page " + std::to_string(i));
        if (last) {
            EXPECT_GT(i, *last);
        }
        last = i;
        const CallRecord* ahead = findCall(calls, Call::rewriteAhead, i);
        ASSERT_NE(ahead, nullptr);
        EXPECT_LT(ahead->sequence, turn.sequence);
    }
    for (const CallRecord& rest : calls) {
        if (rest.call == Call::rest) {
            const CallRecord* turn = findCall(calls, Call::inOrder, rest.page);
            ASSERT_NE(turn, nullptr) << "rest of page " << rest.page;
            EXPECT_LT(turn->sequence, rest.sequence) << "rest of page " << rest.page;
        }
    }
}

// The run's thread tells the pages; the lanes, when there are any, rewrite them.
void expectThreads(const Mode& mode, const std::vector<CallRecord>& calls,
                   std::thread::id runThread) {
    const OnLanes lanes = onLanes(mode);
    std::set<std::thread::id> laneThreads;
    for (const CallRecord& c : calls) {
        bool onLane = false;
        switch (c.call) {
        case Call::rewrite:
        case Call::rewriteAhead:
        case Call::inOrder:
            onLane = lanes == OnLanes::everyRewrite;
            break;
        case Call::rest:
            onLane = lanes != OnLanes::nothing;
            break;
        case Call::replaced:
        case Call::announce:
            break;
        }
        EXPECT_EQ(c.thread != runThread, onLane)
            << "call " << static_cast<int>(c.call) << " of page " << c.page;
        if (onLane) {
            laneThreads.insert(c.thread);
        }
    }
    if (lanes != OnLanes::nothing) {
        EXPECT_LE(laneThreads.size(), laneCount(mode));
    }
}

void expectCallsInOrder(const Mode& mode, const Ran& ran, const std::vector<bool>& replacedAtEnd,
                        std::thread::id runThread) {
    expectAnnouncedInOrder(mode, ran.calls, replacedAtEnd);
    expectTurnsInOrder(ran.calls);
    expectThreads(mode, ran.calls, runThread);
    // A split command is asked for its parts, an unsplit one only for its whole rewrite.
    for (const CallRecord& c : ran.calls) {
        const bool partCall =
            c.call == Call::rewriteAhead || c.call == Call::inOrder || c.call == Call::rest;
        if (!mode.split) {
            EXPECT_FALSE(partCall) << "page " << c.page;
        }
    }
}

class PageBatchModes : public ::testing::TestWithParam<Mode> {};

TEST_P(PageBatchModes, EveryPageIsReplacedAndToldInListOrder) {
    const Mode& mode = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    RecordingRewrite command(mode.split, mode.beside, pages);
    const Ran ran = runBatch(mode, command, pages);
    ASSERT_FALSE(ran.thrown) << *ran.thrown;
    EXPECT_FALSE(ran.result->stoppedEarly);
    ASSERT_EQ(ran.result->outcomes.size(), kPages);
    for (std::size_t i = 0; i < kPages; ++i) {
        const PageOutcome& outcome = ran.result->outcomes[i];
        EXPECT_EQ(outcome.page, pages[i]);
        EXPECT_EQ(outcome.status, PageStatus::cleaned) << errorText(outcome.error);
        EXPECT_EQ(outcome.bytesBefore, oldText(i).size());
        EXPECT_EQ(outcome.bytesAfter, test::rewrittenText(oldText(i)).size());
        EXPECT_EQ(readFile(pages[i]), test::rewrittenText(oldText(i)));
        EXPECT_EQ(readFile(pages[i].string() + "~"), oldText(i));
        EXPECT_EQ(countCalls(ran.calls, Call::announce, i), 1u);
    }
    EXPECT_EQ(test::listFolder(dir.path()).find("QB!__"), std::string::npos);
    expectCallsInOrder(mode, ran, std::vector<bool>(kPages, true), std::this_thread::get_id());
}

std::string modeName(const ::testing::TestParamInfo<Mode>& mode) {
    return mode.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchModes, ::testing::ValuesIn(kModes), modeName);

// One page of the list fails, or is not a page.
enum class PageKind { page, folder, missing };

struct Failure {
    const char* name;
    PageFault fault;
    PageKind kind;
};

const Failure kFailures[] = {
    {"RewriteThrows", PageFault::throwInRewrite, PageKind::page},
    {"PartInOrderThrows", PageFault::throwInOrder, PageKind::page},
    {"RestThrows", PageFault::throwInRest, PageKind::page},
    {"RewriteDeclines", PageFault::decline, PageKind::page},
    {"PageIsAFolder", PageFault::none, PageKind::folder},
    {"PageIsMissing", PageFault::none, PageKind::missing},
};

void PrintTo(const Failure& failure, std::ostream* os) {
    *os << failure.name;
}

bool appliesTo(const Failure& failure, const Mode& mode) {
    switch (failure.fault) {
    case PageFault::throwInOrder:
    case PageFault::throwInRest:
        return mode.split;
    case PageFault::decline:
        return !mode.split;
    case PageFault::none:
    case PageFault::throwInRewrite:
        return true;
    case PageFault::sameText:
        return false;
    }
    return false;
}

using ModeAndFailure = std::tuple<Mode, Failure>;

std::vector<ModeAndFailure> modesAndFailures() {
    std::vector<ModeAndFailure> cases;
    for (const Mode& mode : kModes) {
        for (const Failure& failure : kFailures) {
            if (appliesTo(failure, mode)) {
                cases.emplace_back(mode, failure);
            }
        }
    }
    return cases;
}

constexpr std::size_t kFailing = 4; // in the second flush group, with pages after it

class PageBatchFailures : public ::testing::TestWithParam<ModeAndFailure> {};

// Going on after failures, the page is told as failed (a folder as skipped) and the others are
// replaced. Stopping at the first failure, a folder is skipped all the same, a page the command
// declines is told and ends the run, and any other failure ends it with its error once the pages
// before it are in place and told; the pages after it are not touched. The failing page stays as
// it was, and no temporary file is left.
TEST_P(PageBatchFailures, TheFailingPageStaysAsItWasAndIsToldAsTheModeSays) {
    const auto& [mode, failure] = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    fs::remove(pages[kFailing]);
    if (failure.kind == PageKind::folder) {
        fs::create_directory(pages[kFailing]);
    } else if (failure.kind == PageKind::page) {
        test::writeFile(pages[kFailing], oldText(kFailing));
    }
    RecordingRewrite command(mode.split, mode.beside, pages);
    command.faults[kFailing] = failure.fault;
    const Ran ran = runBatch(mode, command, pages);

    const bool skipped = failure.kind == PageKind::folder;
    const bool ends = stops(mode) && !skipped && failure.fault != PageFault::decline;
    const bool stopsEarly = stops(mode) && failure.fault == PageFault::decline;
    const std::size_t told = ends ? kFailing : stopsEarly ? kFailing + 1 : kPages;
    EXPECT_EQ(ran.thrown.has_value(), ends);
    if (ends) {
        const std::string named = failure.kind == PageKind::missing
                                      ? pages[kFailing].string()
                                      : "page " + std::to_string(kFailing) + " fails";
        EXPECT_NE(ran.thrown->find(named), std::string::npos) << *ran.thrown;
    } else {
        EXPECT_EQ(ran.result->stoppedEarly, stopsEarly);
        ASSERT_EQ(ran.result->outcomes.size(), told);
        const PageOutcome& outcome = ran.result->outcomes[kFailing];
        EXPECT_EQ(outcome.status, skipped ? PageStatus::skipped : PageStatus::failed);
        EXPECT_EQ(errorText(outcome.error).empty(), skipped) << errorText(outcome.error);
    }

    std::vector<bool> replacedAtEnd(kPages, false);
    for (std::size_t i = 0; i < kPages; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        EXPECT_EQ(countCalls(ran.calls, Call::announce, i), i < told ? 1u : 0u);
        if (i > kFailing && told <= kFailing + 1) {
            EXPECT_TRUE(std::none_of(ran.calls.begin(), ran.calls.end(),
                                     [i](const CallRecord& c) { return c.page == i; }));
        }
        if (i == kFailing) {
            EXPECT_EQ(fs::is_directory(pages[i]), skipped);
            EXPECT_EQ(fs::exists(pages[i]), failure.kind != PageKind::missing);
            EXPECT_FALSE(fs::exists(pages[i].string() + "~"));
            if (failure.kind == PageKind::page) {
                EXPECT_EQ(readFile(pages[i]), oldText(i));
            }
            continue;
        }
        replacedAtEnd[i] = i < told;
        EXPECT_EQ(readFile(pages[i]),
                  replacedAtEnd[i] ? test::rewrittenText(oldText(i)) : oldText(i));
        EXPECT_EQ(fs::exists(pages[i].string() + "~"), replacedAtEnd[i]);
    }
    EXPECT_EQ(test::listFolder(dir.path()).find("QB!__"), std::string::npos)
        << test::listFolder(dir.path());
    expectCallsInOrder(mode, ran, replacedAtEnd, std::this_thread::get_id());
}

std::string modeAndFailureName(const ::testing::TestParamInfo<ModeAndFailure>& param) {
    return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchFailures, ::testing::ValuesIn(modesAndFailures()),
                         modeAndFailureName);

// Every file operation of a run made to fail in turn (support/fault_walk.h), in each mode.
class PageBatchFaults : public ::testing::TestWithParam<Mode> {};

TEST_P(PageBatchFaults, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    const Mode mode = GetParam();
    test::FaultedCommand command;
    command.pages = 5;
    command.olderBackup = false;
    command.oldText = oldText;
    command.run = [mode](const std::vector<fs::path>& pages, test::Recorder& recorder) {
        RecordingRewrite rewrite(mode.split, mode.beside, pages);
        rewrite.messages = &recorder;
        std::vector<test::ToldPage> told;
        for (const PageOutcome& o : PageBatch(setupOf(mode)).run(pages, rewrite).outcomes) {
            told.push_back({o.page,
                            o.status == PageStatus::cleaned,
                            o.status == PageStatus::failed,
                            errorText(o.error),
                            {}});
        }
        return told;
    };
    // Every page replaced is told so, even in a run that ends with an error.
    command.expectClosingMessages = [](const test::FaultRun& run, std::size_t replaced) {
        const auto& finished = run.recorder.finished;
        EXPECT_EQ(
            std::count_if(finished.begin(), finished.end(),
                          [](const PageOutcome& o) { return o.status == PageStatus::cleaned; }),
            static_cast<std::ptrdiff_t>(replaced));
    };
    test::expectEveryFaultLeavesOldOrNew(command);
}

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchFaults, ::testing::ValuesIn(kModes), modeName);

// What tells whether a file was touched: the same file, its size, and its times to the
// nanosecond (the change time moves with any new link, rename or write).
std::string fileStamp(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return std::to_string(status.st_ino) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
           " " + std::to_string(status.st_ctim.tv_sec) + "." +
           std::to_string(status.st_ctim.tv_nsec);
}

// Pages whose new text is their text: a short one held in memory, one longer than the batch
// holds there (compared in its temporary file) and a UTF-16 one (compared once encoded).
constexpr std::size_t kShortSame = 1;
constexpr std::size_t kLongSame = 5;
constexpr std::size_t kWideSame = 6;

class PageBatchUnchanged : public ::testing::TestWithParam<Mode> {};

// A page whose new text is byte for byte its text is left untouched: told as unchanged with its
// size, no backup, the same file with the same times, no temporary file left, and the command is
// not told it was replaced. A split rewrite's part in order runs for it as for any page, so that
// the records it keeps do not depend on which pages are written.
TEST_P(PageBatchUnchanged, APageThatComesOutAsItWasIsLeftUntouched) {
    const Mode& mode = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    std::string longText = "<p>long</p>\r\n";
    while (longText.size() <= kNewTextInMemory + 4096) {
        longText += longText;
    }
    test::writeFile(pages[kLongSame], longText);
    test::writeFile(pages[kWideSame], test::encodeWide("<p>\xd0\xb4</p>", test::wideForms()[0]));
    RecordingRewrite command(mode.split, mode.beside, pages);
    std::vector<std::string> before;
    std::vector<bool> replacedAtEnd(kPages, true);
    for (const std::size_t i : {kShortSame, kLongSame, kWideSame}) {
        command.faults[i] = PageFault::sameText;
        replacedAtEnd[i] = false;
    }
    for (const auto& page : pages) {
        before.push_back(readFile(page) + fileStamp(page));
    }
    const Ran ran = runBatch(mode, command, pages);
    ASSERT_FALSE(ran.thrown) << *ran.thrown;
    ASSERT_EQ(ran.result->outcomes.size(), kPages);
    for (std::size_t i = 0; i < kPages; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const PageOutcome& outcome = ran.result->outcomes[i];
        EXPECT_EQ(countCalls(ran.calls, Call::inOrder, i), mode.split ? 1u : 0u);
        EXPECT_EQ(fs::exists(pages[i].string() + "~"), replacedAtEnd[i]);
        if (replacedAtEnd[i]) {
            EXPECT_EQ(outcome.status, PageStatus::cleaned) << errorText(outcome.error);
            continue;
        }
        EXPECT_EQ(outcome.status, PageStatus::unchanged) << errorText(outcome.error);
        EXPECT_TRUE(holdsNewText(outcome.status));
        EXPECT_EQ(outcome.bytesAfter, outcome.bytesBefore);
        EXPECT_EQ(outcome.bytesBefore, fs::file_size(pages[i]));
        EXPECT_EQ(readFile(pages[i]) + fileStamp(pages[i]), before[i]);
    }
    EXPECT_EQ(test::listFolder(dir.path()).find("QB!__"), std::string::npos);
    expectCallsInOrder(mode, ran, replacedAtEnd, std::this_thread::get_id());
}

// When no page needs a new text, nothing is made in the folder, so its times stay too.
TEST_P(PageBatchUnchanged, ARunWithNothingToChangeLeavesTheFolderAsItWas) {
    const Mode& mode = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    RecordingRewrite command(mode.split, mode.beside, pages);
    std::string before = fileStamp(dir.path());
    for (std::size_t i = 0; i < kPages; ++i) {
        command.faults[i] = PageFault::sameText;
        before += fileStamp(pages[i]);
    }
    const Ran ran = runBatch(mode, command, pages);
    ASSERT_FALSE(ran.thrown) << *ran.thrown;
    std::string after = fileStamp(dir.path());
    for (std::size_t i = 0; i < kPages; ++i) {
        after += fileStamp(pages[i]);
        EXPECT_EQ(ran.result->outcomes[i].status, PageStatus::unchanged);
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(command.calls(Call::replaced).empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchUnchanged, ::testing::ValuesIn(kModes), modeName);

constexpr std::size_t kStopAt = 4; // in the second flush group

class PageBatchStop : public ::testing::TestWithParam<Mode> {};

// Asked to stop while page 4 is rewritten, the run starts no page after it and gives up every
// page not yet being swapped in: the pages told are the first ones, each in place with its
// backup, told in list order; the others, page 4 among them, are as they were, without a backup
// and untold, and no temporary file is left. One page at a time, the pages before page 4 are in
// place already; in flush groups, the first group is once it has been handed over to be settled
// (pages rewritten beside each other may still be on their lanes).
TEST_P(PageBatchStop, StopsBetweenPagesAndLeavesEachPageOldOrNew) {
    const Mode& mode = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    RecordingRewrite command(mode.split, mode.beside, pages);
    std::atomic<bool> stop{false};
    command.whenRewriting = [&stop](std::size_t page) {
        if (page == kStopAt) {
            stop = true;
        }
    };
    const Ran ran = runBatch(mode, command, pages, &stop);
    ASSERT_FALSE(ran.thrown) << *ran.thrown;
    EXPECT_TRUE(ran.result->interrupted);
    const std::size_t told = ran.result->outcomes.size();
    if (stops(mode)) {
        EXPECT_EQ(told, kStopAt);
    } else if (mode.beside && mode.jobs > 1) {
        EXPECT_TRUE(told == 0 || told == mode.flushGroupSize) << told;
    } else {
        EXPECT_EQ(told, mode.flushGroupSize);
    }
    std::vector<bool> replacedAtEnd(kPages, false);
    for (std::size_t i = 0; i < kPages; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        replacedAtEnd[i] = i < told;
        if (i < told) {
            EXPECT_EQ(ran.result->outcomes[i].page, pages[i]);
            EXPECT_EQ(ran.result->outcomes[i].status, PageStatus::cleaned);
        }
        EXPECT_EQ(readFile(pages[i]),
                  replacedAtEnd[i] ? test::rewrittenText(oldText(i)) : oldText(i));
        EXPECT_EQ(fs::exists(pages[i].string() + "~"), replacedAtEnd[i]);
        EXPECT_EQ(countCalls(ran.calls, Call::announce, i), replacedAtEnd[i] ? 1u : 0u);
        if (i > kStopAt && !mode.beside) {
            EXPECT_EQ(countCalls(ran.calls, Call::rewrite, i) +
                          countCalls(ran.calls, Call::rewriteAhead, i),
                      0u);
        }
    }
    EXPECT_EQ(test::listFolder(dir.path()).find("QB!__"), std::string::npos)
        << test::listFolder(dir.path());
    expectCallsInOrder(mode, ran, replacedAtEnd, std::this_thread::get_id());
}

// Asked before it starts, a run reads no page and tells none.
TEST_P(PageBatchStop, AskedBeforeItStartsTouchesNothing) {
    const Mode& mode = GetParam();
    TempDir dir;
    const auto pages = writePages(dir);
    const std::string before = test::listFolder(dir.path());
    RecordingRewrite command(mode.split, mode.beside, pages);
    const std::atomic<bool> stop{true};
    const Ran ran = runBatch(mode, command, pages, &stop);
    ASSERT_FALSE(ran.thrown) << *ran.thrown;
    EXPECT_TRUE(ran.result->interrupted);
    EXPECT_TRUE(ran.result->outcomes.empty());
    EXPECT_TRUE(ran.calls.empty());
    EXPECT_EQ(test::listFolder(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Runs, PageBatchStop, ::testing::ValuesIn(kModes), modeName);

} // namespace
} // namespace qb
