// Restoring backups under a failing disk: every file operation it makes is made to fail in turn.
// Before the rename the page and its backup stay exactly as they were; the rename is the one step
// that puts the original back; a folder flush that fails after it is still an error. A group of
// pages in two folders loses none of them either, whichever operation fails.
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_restore.h"
#include "support/temp_dir.h"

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

} // namespace
} // namespace qb::test
