// The file-operation seam under a test's fault plan, over real files: which operation fails, how
// it fails, and what the plans of the page replacement's and the installer's tests rely on.
#include "fileops/file_ops.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb::test {
namespace {

int createIn(const TempDir& dir, const char* name) {
    return fileops::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

TEST(FaultPlan, TheCountedOperationFailsWithTheErrorAndTheOthersAreDone) {
    TempDir dir;
    fileops::FaultPlan plan;
    plan.failAt = 2;
    plan.error = ENOSPC;
    const fileops::FaultScope scope(plan);
    const int fd = createIn(dir, "a");
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(fileops::write(fd, "xy", 2), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_STREQ(plan.failedOperation, "write");
    EXPECT_EQ(fileops::write(fd, "z", 1), 1);
    EXPECT_EQ(fileops::close(fd), 0);
    EXPECT_EQ(plan.calls, 4u);
    EXPECT_EQ(readFile(dir / "a"), "z");
}

// Linux releases the descriptor even when close reports an error; so does a close made to fail.
TEST(FaultPlan, AFailedCloseStillReleasesTheDescriptor) {
    TempDir dir;
    fileops::FaultPlan plan;
    plan.onlyOperation = "close";
    plan.failAt = 1;
    plan.error = EIO;
    const fileops::FaultScope scope(plan);
    const int fd = createIn(dir, "a");
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(fileops::close(fd), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

// A plan for one named operation counts only that one, and may make it fail from then on, as
// on a file system that cannot do it; the hook before each operation hears of every one.
TEST(FaultPlan, OnlyTheNamedOperationIsCountedAndFailsFromThenOn) {
    TempDir dir;
    std::vector<std::string> heard;
    fileops::FaultPlan plan;
    plan.onlyOperation = "fsync";
    plan.failAt = 2;
    plan.failFromThenOn = true;
    plan.error = EINVAL;
    plan.beforeOperation = [&heard](const char* operation) { heard.emplace_back(operation); };
    std::vector<int> results;
    {
        const fileops::FaultScope scope(plan);
        const int fd = createIn(dir, "a");
        ASSERT_GE(fd, 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(fileops::write(fd, "x", 1), 1);
            results.push_back(fileops::fsync(fd));
        }
        EXPECT_EQ(fileops::close(fd), 0);
    }
    EXPECT_EQ(results, (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(plan.calls, 3u);
    EXPECT_EQ(heard, (std::vector<std::string>{"open", "write", "fsync", "write", "fsync", "write",
                                               "fsync", "close"}));
    // Once the scope has ended no plan is installed: the operations are only done.
    EXPECT_EQ(fileops::activePlan, nullptr);
    EXPECT_EQ(fileops::mkdir((dir / "b").c_str(), 0700), 0);
    EXPECT_EQ(readFile(dir / "a"), "xxx");
}

} // namespace
} // namespace qb::test
