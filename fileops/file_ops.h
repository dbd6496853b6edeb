#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>

namespace qb::fileops {

// The file operations of a page's replacement and of the installer's copy, as thin wrappers over
// the system calls, so that tests can make one of them fail the way a full or failing disk does.
// In the programs no fault plan is ever installed and each wrapper costs one well-predicted test
// of a null pointer.

// A test's plan: counts the operations, and the `failAt`-th one (1-based; 0: none) fails with
// `error` instead of being done. A failed close still releases the descriptor, as on Linux.
struct FaultPlan {
    std::uint64_t failAt = 0;
    int error = 0;
    std::uint64_t calls = 0;
    // When set, only operations of this name ("fdatasync", ...) are counted.
    const char* onlyOperation = nullptr;
    // Every counted operation from the failAt-th on fails, as on a file system that cannot do it.
    bool failFromThenOn = false;
    const char* failedOperation = nullptr; // the name of the operation made to fail, once it has
    // Runs before each operation with its name ("open", "link", ...): a test's second program
    // that writes a page at a chosen moment.
    std::function<void(const char* operation)> beforeOperation;
};

// The installed plan, or nullptr. Installed by tests only (FaultScope), from one thread; the
// operations it counts may come from a writer's flushing thread too, one at a time.
extern FaultPlan* activePlan;

// Counts one operation; true (with errno set) when the plan makes it fail.
bool injectFault(const char* operation) noexcept;

inline bool faulted(const char* operation) noexcept {
    return activePlan != nullptr && injectFault(operation);
}

// Installs `plan` for as long as it lives.
class FaultScope {
  public:
    explicit FaultScope(FaultPlan& plan) noexcept : previous_(activePlan) { activePlan = &plan; }
    ~FaultScope() { activePlan = previous_; }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

  private:
    FaultPlan* previous_;
};

int open(const char* path, int flags, mode_t mode = 0) noexcept;
ssize_t read(int fd, void* data, std::size_t size) noexcept;
ssize_t write(int fd, const void* data, std::size_t size) noexcept;
ssize_t pread(int fd, void* data, std::size_t size, off_t offset) noexcept;
int fsync(int fd) noexcept;
int syncfs(int fd) noexcept;
int fdatasync(int fd) noexcept;
int fchmod(int fd, mode_t mode) noexcept;
int fchown(int fd, uid_t owner, gid_t group) noexcept;
int fstat(int fd, struct stat* status) noexcept;
int close(int fd) noexcept;
int stat(const char* path, struct stat* status) noexcept;
int lstat(const char* path, struct stat* status) noexcept;
int rename(const char* from, const char* to) noexcept;
// A rename that fails with EEXIST instead of replacing `to`; EINVAL where the file system cannot
// tell (renameat2 with RENAME_NOREPLACE).
int renameNoReplace(const char* from, const char* to) noexcept;
int link(const char* from, const char* to) noexcept;
int unlink(const char* path) noexcept;
int mkdir(const char* path, mode_t mode) noexcept;
// Extended attributes of a file, a link followed: set (flags 0: create or replace) and read.
int setxattr(const char* path, const char* name, const void* value, std::size_t size) noexcept;
ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) noexcept;

} // namespace qb::fileops
