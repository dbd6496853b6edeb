/*
 * Checks a page command by running it once without faults to learn the new texts and the number of
 * file operations, and then once for each operation made to fail with each of two errors. Every
 * run gets fresh pages in its own folder. The fault plan is installed just while the command runs,
 * so the checks that follow read the disk undisturbed. Those checks first decide from a page's
 * text whether it counts as old or new, and then hold its backup, side file and told outcome to
 * that state.
 */
#include "support/fault_walk.h"

#include "pageio/file_error.h"
#include "pageio/page_backup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {

namespace fs = std::filesystem;

std::vector<fs::path> writePages(const TempDir& dir, const FaultedCommand& command) {
    std::vector<fs::path> pages;
    for (std::size_t i = 0; i < command.pages; ++i) {
        pages.push_back(dir / ("page" + std::to_string(i) + ".htm"));
        writeFile(pages.back(), command.oldText(i));
        if (command.sideFile) {
            writeFile(dir / command.sideFile(i), "gif");
        }
        if (command.olderBackup) {
            writeFile(pages.back().string() + "~", kOlderBackup);
            markAsBackup(pages.back().string() + "~");
        }
        // Giving a file to another user takes root, so without it the pages keep the owner they
        // were made with and the ownership checks are left out by the same condition.
        if (command.otherOwner && ::geteuid() == 0) {
            EXPECT_EQ(::chown(pages.back().c_str(), kOtherOwner, kOtherOwner), 0);
        }
    }
    return pages;
}

void runUnderFaults(const FaultedCommand& command, const std::vector<fs::path>& pages,
                    fileops::FaultPlan& plan, FaultRun& run) {
    // The plan is in force until this scope ends, which covers the command and nothing of the
    // later checks.
    fileops::FaultScope scope(plan);
    try {
        // When the command throws, this assignment never happens: the outcomes stay empty and the
        // pages can be judged by what is on disk, while the recorder keeps the messages told so
        // far.
        run.outcomes = command.run(pages, run.recorder);
    } catch (const FileError& e) {
        run.thrown = e.what();
    }
}

namespace {

// A run without faults: the new texts, and the number of file operations in `counting.calls`.
std::vector<std::string> newTexts(const FaultedCommand& command, fileops::FaultPlan& counting) {
    TempDir dir;
    const auto pages = writePages(dir, command);
    FaultRun run;
    runUnderFaults(command, pages, counting, run);
    EXPECT_FALSE(run.thrown) << *run.thrown;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < command.pages; ++i) {
        texts.push_back(readFile(pages[i]));
        // Old and new must differ, because the later checks tell the two states apart by the text
        // alone.
        EXPECT_NE(texts[i], command.oldText(i));
        if (command.sideFile) {
            EXPECT_FALSE(fs::exists(dir / command.sideFile(i)));
        }
    }
    // With a count of zero the walk would have no operation to fail and would pass without
    // checking anything.
    EXPECT_GT(counting.calls, 0u);
    return texts;
}

// What one page shows after a run with a fault. Counts it in `replaced` when it holds its new
// text, and sets `failureTold` when its outcome tells its failure.
void expectOldOrNew(const FaultedCommand& command, const TempDir& dir, const FaultRun& run,
                    const fs::path& page, std::size_t i, const std::string& newText,
                    std::size_t& replaced, bool& failureTold) {
    const std::string now = readFile(page);
    const std::string backup = page.string() + "~";
    const std::string numbered = page.string() + ".~1~";
    struct stat status {};
    EXPECT_EQ(::stat(page.c_str(), &status), 0);
    if (command.otherOwner && ::geteuid() == 0) {
        EXPECT_EQ(status.st_uid, kOtherOwner) << page;
        EXPECT_EQ(status.st_gid, kOtherOwner) << page;
    }
    const bool sideFileKept = command.sideFile && fs::exists(dir / command.sideFile(i));
    // There may be no outcome for this page, for instance when the command ended with an
    // exception; then only the files are checked.
    const auto outcome = std::find_if(run.outcomes.begin(), run.outcomes.end(),
                                      [&](const ToldPage& o) { return o.page == page; });
    const bool announced = outcome != run.outcomes.end();
    if (announced && command.sideFile) {
        // The side file is gone exactly when the outcome says so.
        EXPECT_EQ(outcome->deletedFile.empty(), sideFileKept) << page;
    }
    // The page never carries the backups' mark, whatever failed.
    EXPECT_NE(backupMarkOf(page), BackupMark::ours) << page;
    // A new text requires that the old one was kept in a backup. Anything else must equal the old
    // text exactly, so a half-written page fails below.
    if (now == newText) {
        ++replaced;
        if (command.numberedBackups) {
            EXPECT_EQ(readFile(numbered), command.oldText(i)) << page;
            EXPECT_EQ(backupMarkOf(numbered), BackupMark::ours) << page;
            // With numbered backups the plain "~" name may exist just when an older backup was put
            // there beforehand.
            EXPECT_EQ(fs::exists(backup), command.olderBackup) << page;
        } else {
            EXPECT_EQ(backupMarkOf(backup), BackupMark::ours) << page;
            // An older backup stays; otherwise the old text became the backup.
            EXPECT_EQ(readFile(backup), command.olderBackup ? kOlderBackup : command.oldText(i))
                << page;
        }
        if (announced) {
            EXPECT_TRUE(outcome->replaced) << page;
        }
        return;
    }
    EXPECT_EQ(now, command.oldText(i)) << page;
    EXPECT_FALSE(fs::exists(numbered)) << page;
    if (command.sideFile) {
        EXPECT_TRUE(sideFileKept) << page;
    }
    if (command.olderBackup) {
        EXPECT_EQ(readFile(backup), kOlderBackup) << page;
    } else {
        EXPECT_FALSE(fs::exists(backup)) << page;
    }
    if (announced) {
        EXPECT_TRUE(outcome->failed) << page;
        EXPECT_FALSE(outcome->reason.empty()) << page;
        // Set but never cleared, so one page that tells its failure is enough for the whole run.
        failureTold = true;
    }
}

// The run with the k-th operation failing with `error`.
void expectFaultLeavesOldOrNew(const FaultedCommand& command,
                               const std::vector<std::string>& newText, std::uint64_t k,
                               int error) {
    TempDir dir;
    const auto pages = writePages(dir, command);
    fileops::FaultPlan plan;
    plan.failAt = k;
    plan.error = error;
    FaultRun run;
    runUnderFaults(command, pages, plan, run);
    // The operation count comes from the run without faults, so each k up to it must be reached; a
    // null name means that the fault never struck and the run proved nothing.
    ASSERT_NE(plan.failedOperation, nullptr) << "operation " << k << " never came";
    SCOPED_TRACE("operation " + std::to_string(k) + " (" + plan.failedOperation + ") fails with " +
                 std::strerror(error));

    std::size_t replaced = 0;
    bool failureTold = run.thrown.has_value();
    if (run.thrown) {
        EXPECT_NE(run.thrown->find(dir.path().string()), std::string::npos) << *run.thrown;
    }
    for (std::size_t i = 0; i < command.pages; ++i) {
        expectOldOrNew(command, dir, run, pages[i], i, newText[i], replaced, failureTold);
    }
    command.expectClosingMessages(run, replaced);
    EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos) << listFolder(dir.path());
    // Untold: a flush that a later one repeats, or a side file that could not go (the pages
    // looked at for its use, or its move to the trash, failed), which stays.
    if (!failureTold) {
        // A run that reports no failure must have replaced every page.
        EXPECT_EQ(replaced, command.pages);
        bool sideFileKept = false;
        // The test for a set function stands in the loop condition because calling an empty
        // std::function throws.
        for (std::size_t i = 0; command.sideFile && i < command.pages; ++i) {
            sideFileKept = sideFileKept || fs::exists(dir / command.sideFile(i));
        }
        // As a string_view the name is compared by its characters; two C strings would be compared
        // by address.
        const std::string_view failed = plan.failedOperation;
        EXPECT_TRUE(failed == "syncfs" || sideFileKept) << failed;
    }
}

} // namespace

void expectEveryFaultLeavesOldOrNew(const FaultedCommand& command) {
    fileops::FaultPlan counting;
    const std::vector<std::string> newText = newTexts(command, counting);
    // Without trustworthy new texts and a trustworthy count, the runs with faults would only
    // repeat the same failure.
    if (::testing::Test::HasFailure()) {
        return;
    }
    for (const int error : {EIO, ENOSPC}) {
        // Operations are numbered from 1: with 40 calls counted, k goes from 1 to 40 for each
        // error, which makes 80 runs.
        for (std::uint64_t k = 1; k <= counting.calls; ++k) {
            expectFaultLeavesOldOrNew(command, newText, k, error);
            // A failed ASSERT returns only from the function it stands in, so the walk has to look
            // for it here to stop. Failed EXPECTs let it go on to the next operation.
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

std::string testNameOf(std::string name) {
    // Works on its own copy of the name, so "two pages, numbered" becomes "two_pages__numbered".
    // The cast is needed because isalnum is undefined for negative char values.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace qb::test
