// The ad removal command with each of its file operations made to fail in turn, over real files
// (support/fault_walk.h), in the ways the desktop and the command line run it: the picture its
// block names goes exactly when its page is replaced.
#include "adremover/ad_removal.h"
#include "adremover/ad_texts.h"
#include "support/fault_walk.h"
#include "support/message_recorder.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::FaultedCommand;
using test::FaultRun;
using test::ToldPage;

struct Scenario {
    const char* name;
    bool olderBackup; // each page already has a backup of an earlier run
    std::size_t pages;
    std::size_t flushGroupSize;
    FailurePolicy onFailure; // the desktop stops; the command line goes on
};

constexpr auto kStop = FailurePolicy::stopAtFirstFailure;
constexpr auto kGoOn = FailurePolicy::goOnAfterFailure;

const Scenario kScenarios[] = {
    {"one page", false, 1, 1, kStop},
    {"one page, older backup", true, 1, 1, kStop},
    {"a group as the command line flushes it", true, 3, 3, kGoOn},
    {"pages one by one, stopping at the first failure", false, 3, 1, kStop},
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// Page i names its own picture, which goes once the page is replaced.
std::string picture(std::size_t i) {
    return "ad" + std::to_string(i) + ".gif";
}

std::string oldText(std::size_t i) {
    return "<p>page " + std::to_string(i) + "</p><" + std::string(kDefaultStartText) +
           "><img src=\"" + picture(i) + "\"><" + std::string(kDefaultEndText) + "><p>end</p>";
}

std::vector<ToldPage> runAdRemoval(const Scenario& s, const std::vector<fs::path>& pages,
                                   test::Recorder& recorder) {
    RemovalSetup setup;
    setup.messages = &recorder;
    setup.batch = {s.onFailure, s.flushGroupSize, false, 1};
    std::vector<ToldPage> told;
    for (const RemovalOutcome& o : AdRemoval(AdMarkers{}, setup).run(pages)) {
        told.push_back({o.page, o.status == RemovalStatus::removed,
                        o.status == RemovalStatus::failed, errorText(o.error), o.deletedFile});
    }
    return told;
}

FaultedCommand adRemovalOver(const Scenario& s) {
    FaultedCommand command;
    command.pages = s.pages;
    command.olderBackup = s.olderBackup;
    command.oldText = oldText;
    command.sideFile = picture;
    command.run = [s](const std::vector<fs::path>& pages, test::Recorder& recorder) {
        return runAdRemoval(s, pages, recorder);
    };
    // The closing message comes exactly when no failure stopped the command.
    command.expectClosingMessages = [](const FaultRun& run, std::size_t replaced) {
        (void)replaced;
        const auto& messages = run.recorder.messages;
        const bool closed =
            std::find(messages.begin(), messages.end(), kAdsRemovedMessage) != messages.end();
        EXPECT_EQ(closed, !run.thrown);
    };
    return command;
}

class AdRemovalFaults : public ::testing::TestWithParam<Scenario> {};

TEST_P(AdRemovalFaults, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    test::expectEveryFaultLeavesOldOrNew(adRemovalOver(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Runs, AdRemovalFaults, ::testing::ValuesIn(kScenarios),
                         test::scenarioName<Scenario>);

} // namespace
} // namespace qb
