// Restoring backups under a failing disk: every file operation it makes is made to fail in turn.
// Before the rename the page and its backup stay exactly as they were; the rename is the one step
// that puts the original back; a folder flush that fails after it is still an error. A group of
// pages in two folders loses none of them either, whichever operation fails.
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "pageio/page_restore.h"
#include "support/temp_dir.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace qb::test {
namespace {

TEST(PageRestoreFaults, EveryFailingOperationIsAnErrorAndLosesNothing) {
    for (const int error : {EIO, ENOSPC}) {
        bool ranClean = false;
        for (std::uint64_t k = 1; !ranClean; ++k) {
            SCOPED_TRACE("operation " + std::to_string(k) + ", errno " + std::to_string(error));
            TempDir dir;
            writeFile(dir / "a.htm", "cleaned");
            writeFile(dir / "a.htm~", "original");
            markAsBackup(dir / "a.htm~");
            fileops::FaultPlan plan;
            plan.failAt = k;
            plan.error = error;
            bool failed = false;
            {
                const fileops::FaultScope scope(plan);
                try {
                    restoreBackup(dir / "a.htm");
                } catch (const FileError&) {
                    failed = true;
                }
            }
            ranClean = plan.failedOperation == nullptr;
            EXPECT_EQ(failed, !ranClean);
            const bool renamed = !std::filesystem::exists(dir / "a.htm~");
            if (renamed) {
                EXPECT_EQ(readFile(dir / "a.htm"), "original");
                // Only the folder's flush (its open and fsync) comes after the rename.
                if (!ranClean) {
                    const std::string operation = plan.failedOperation;
                    EXPECT_TRUE(operation == "open" || operation == "fsync") << operation;
                }
            } else {
                EXPECT_TRUE(failed);
                EXPECT_EQ(readFile(dir / "a.htm"), "cleaned");
                EXPECT_EQ(readFile(dir / "a.htm~"), "original");
            }
            ASSERT_LT(k, 20u) << "the restore never ran without a fault";
        }
    }
}

TEST(PageRestoreFaults, AGroupLosesNoPageWhicheverOperationFails) {
    const std::vector<std::string> names = {"x/a.htm", "x/b.htm", "y/c.htm"};
    for (const int error : {EIO, ENOSPC}) {
        bool ranClean = false;
        for (std::uint64_t k = 1; !ranClean; ++k) {
            SCOPED_TRACE("operation " + std::to_string(k) + ", errno " + std::to_string(error));
            TempDir dir;
            std::vector<std::filesystem::path> pages;
            for (const std::string& name : names) {
                std::filesystem::create_directories((dir / name).parent_path());
                writeFile(dir / name, "cleaned " + name);
                writeFile(dir / (name + "~"), "original " + name);
                markAsBackup(dir / (name + "~"));
                pages.push_back(dir / name);
            }
            fileops::FaultPlan plan;
            plan.failAt = k;
            plan.error = error;
            std::map<std::filesystem::path, bool> told; // page: restored
            bool folderFailed = false;
            {
                const fileops::FaultScope scope(plan);
                try {
                    restoreBackups(pages, 8,
                                   [&told](const std::filesystem::path& page,
                                           const std::filesystem::path&,
                                           const std::exception_ptr& failure) {
                                       told[page] = failure == nullptr;
                                   });
                } catch (const FileError& e) {
                    folderFailed = e.action() == FileAction::flushFolder;
                    EXPECT_TRUE(folderFailed) << e.what();
                }
            }
            ranClean = plan.failedOperation == nullptr;
            ASSERT_EQ(told.size(), pages.size());
            bool reported = folderFailed;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                SCOPED_TRACE(names[i]);
                const bool renamed = !std::filesystem::exists(pages[i].string() + "~");
                EXPECT_EQ(told[pages[i]], renamed);
                reported = reported || !renamed;
                EXPECT_EQ(readFile(pages[i]), (renamed ? "original " : "cleaned ") + names[i]);
                if (!renamed) {
                    EXPECT_EQ(readFile(pages[i].string() + "~"), "original " + names[i]);
                }
            }
            // A flush of a whole file system that fails is made good by flushing each backup and
            // folder on its own; every other failure is told.
            if (!ranClean && std::strcmp(plan.failedOperation, "syncfs") != 0) {
                EXPECT_TRUE(reported) << plan.failedOperation;
            }
            ASSERT_LT(k, 40u) << "the restore never ran without a fault";
        }
    }
}

// Asked to stop while a group is restored, the restore finishes that group and starts no other:
// the later pages keep their text and their backups, and are not told.
TEST(PageRestoreStop, NoGroupStartsOnceAsked) {
    TempDir dir;
    std::vector<std::filesystem::path> pages;
    for (int i = 0; i < 7; ++i) {
        pages.push_back(dir / ("p" + std::to_string(i) + ".htm"));
        writeFile(pages.back(), "cleaned");
        writeFile(pages.back().string() + "~", "original");
        markAsBackup(pages.back().string() + "~");
    }
    std::atomic<bool> stop{false};
    std::vector<std::filesystem::path> told;
    restoreBackups(
        pages, 3,
        [&](const std::filesystem::path& page, const std::filesystem::path&,
            const std::exception_ptr& error) {
            EXPECT_EQ(error, nullptr) << page;
            told.push_back(page);
            stop = true;
        },
        &stop);
    EXPECT_EQ(told, std::vector<std::filesystem::path>(pages.begin(), pages.begin() + 3));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(readFile(pages[i]), i < 3 ? "original" : "cleaned") << pages[i];
        EXPECT_EQ(std::filesystem::exists(pages[i].string() + "~"), i >= 3) << pages[i];
    }
}

} // namespace
} // namespace qb::test
