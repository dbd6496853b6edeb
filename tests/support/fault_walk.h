// A page command with each of its file operations made to fail in turn, over real files: the
// k-th operation of a run fails with a real error number, and the pages, their backups and the
// folder must show either the old state or the new one, never a mixture, never a left-over file,
// and the failure must be told. The page batch's tests walk it with a command of their own, the
// cleaning and ad removal tests with the real commands.
#pragma once

#include "fileops/file_ops.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qb::test {

// What a run told about one page, whichever command ran.
struct ToldPage {
    std::filesystem::path page;
    bool replaced = false;
    bool failed = false;
    std::string reason;
    std::filesystem::path deletedFile;
};

// What came of one run.
struct FaultRun {
    std::vector<ToldPage> outcomes;
    std::optional<std::string> thrown; // what() of the FileError that ended the command
    Recorder recorder;
};

// A page command to walk, over pages of its own.
struct FaultedCommand {
    std::size_t pages = 1;
    bool olderBackup = false; // each page already has a backup of an earlier run
    // The run keeps numbered backups: the old text becomes name + ".~1~", and an older backup
    // name + "~" is left as it is.
    bool numberedBackups = false;
    // As root, the pages belong to another user and group (kOtherOwner), which their new files
    // must keep.
    bool otherOwner = false;
    // The text of page i before the run.
    std::function<std::string(std::size_t page)> oldText;
    // The name of a file beside page i that the command moves to the trash once the page is
    // replaced (the picture an ad block names); none when not set.
    std::function<std::string(std::size_t page)> sideFile;
    // Runs the command over `pages`, telling `recorder`, and gives what it told of each page.
    std::function<std::vector<ToldPage>(const std::vector<std::filesystem::path>& pages,
                                        Recorder& recorder)>
        run;
    // Checks the messages that close a page or the command against the pages replaced.
    std::function<void(const FaultRun& run, std::size_t replaced)> expectClosingMessages;
};

// What a backup of an earlier run holds.
inline const std::string kOlderBackup = "the backup of an earlier run";
// The user and group of the pages of FaultedCommand::otherOwner.
inline constexpr unsigned kOtherOwner = 4242;

// Writes the command's pages into `dir`, with their side files and older backups.
std::vector<std::filesystem::path> writePages(const TempDir& dir, const FaultedCommand& command);

// Runs the command over `pages` with `plan` installed; a FileError that ends it is kept in
// `run.thrown`.
void runUnderFaults(const FaultedCommand& command, const std::vector<std::filesystem::path>& pages,
                    fileops::FaultPlan& plan, FaultRun& run);

// Runs the command once without faults, for the new texts and the number of file operations, and
// then once for each operation made to fail, with EIO and with ENOSPC, each on fresh pages, and
// checks what each run left and told.
void expectEveryFaultLeavesOldOrNew(const FaultedCommand& command);

// A scenario's name as a test name: every character but letters and digits becomes "_".
std::string testNameOf(std::string name);

// The test name of a parameter that has a `name` (INSTANTIATE_TEST_SUITE_P's fourth argument).
template <class Scenario> std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    return testNameOf(info.param.name);
}

} // namespace qb::test
