// Restoring a backup under a failing disk: every file operation it makes is made to fail in
// turn. Before the rename the page and its backup stay exactly as they were; the rename is the
// one step that puts the original back; a folder flush that fails after it is still an error.
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_restore.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <gtest/gtest.h>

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

} // namespace
} // namespace qb::test
