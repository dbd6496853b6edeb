/*
 * Forwards file operations to the system calls of the same purpose, after asking faulted() whether
 * the installed plan wants this one to fail. A failing wrapper returns -1 with errno already set
 * by injectFault, so callers take the same path as for a real error. Except in close, the system
 * call is then skipped.
 */
#include "fileops/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace qb::fileops {

FaultPlan* activePlan = nullptr;

// Reached through faulted(), which has already found activePlan non-null. The lock keeps the count
// and the plan's fields consistent between threads.
bool injectFault(const char* operation) noexcept {
    static std::mutex counting;
    const std::lock_guard lock(counting);
    FaultPlan& plan = *activePlan;
    // Runs with the lock held and before the name filter, so it sees uncounted operations too; it
    // must not call these wrappers itself, as they would take the same lock.
    if (plan.beforeOperation) {
        plan.beforeOperation(operation);
    }
    if (plan.onlyOperation != nullptr && std::strcmp(operation, plan.onlyOperation) != 0) {
        return false;
    }
    ++plan.calls;
    // With failAt 3, calls 1 and 2 go through and call 3 fails; call 4 goes through again unless
    // failFromThenOn is set.
    if (plan.calls != plan.failAt && !(plan.failFromThenOn && plan.calls > plan.failAt)) {
        return false;
    }
    // Only the pointer is kept, which suits the string literals the wrappers pass.
    plan.failedOperation = operation;
    errno = plan.error;
    return true;
}

int open(const char* path, int flags, mode_t mode) noexcept {
    return faulted("open") ? -1 : ::open(path, flags, mode);
}

ssize_t read(int fd, void* data, std::size_t size) noexcept {
    return faulted("read") ? -1 : ::read(fd, data, size);
}

ssize_t write(int fd, const void* data, std::size_t size) noexcept {
    return faulted("write") ? -1 : ::write(fd, data, size);
}

ssize_t pread(int fd, void* data, std::size_t size, off_t offset) noexcept {
    return faulted("pread") ? -1 : ::pread(fd, data, size, offset);
}

int fsync(int fd) noexcept {
    return faulted("fsync") ? -1 : ::fsync(fd);
}

int syncfs(int fd) noexcept {
    return faulted("syncfs") ? -1 : ::syncfs(fd);
}

int fdatasync(int fd) noexcept {
    return faulted("fdatasync") ? -1 : ::fdatasync(fd);
}

int fchmod(int fd, mode_t mode) noexcept {
    return faulted("fchmod") ? -1 : ::fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    return faulted("fchown") ? -1 : ::fchown(fd, owner, group);
}

int fstat(int fd, struct stat* status) noexcept {
    return faulted("fstat") ? -1 : ::fstat(fd, status);
}

int close(int fd) noexcept {
    if (faulted("close")) {
        // Linux releases the descriptor even when close reports an error.
        const int error = errno;
        ::close(fd);
        // The real close may overwrite errno, so the plan's error is put back for the caller.
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int stat(const char* path, struct stat* status) noexcept {
    return faulted("stat") ? -1 : ::stat(path, status);
}

int lstat(const char* path, struct stat* status) noexcept {
    return faulted("lstat") ? -1 : ::lstat(path, status);
}

int rename(const char* from, const char* to) noexcept {
    return faulted("rename") ? -1 : ::rename(from, to);
}

int renameNoReplace(const char* from, const char* to) noexcept {
    return faulted("renameNoReplace") ? -1
                                      : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int link(const char* from, const char* to) noexcept {
    return faulted("link") ? -1 : ::link(from, to);
}

int unlink(const char* path) noexcept {
    return faulted("unlink") ? -1 : ::unlink(path);
}

int mkdir(const char* path, mode_t mode) noexcept {
    return faulted("mkdir") ? -1 : ::mkdir(path, mode);
}

int setxattr(const char* path, const char* name, const void* value, std::size_t size) noexcept {
    return faulted("setxattr") ? -1 : ::setxattr(path, name, value, size, 0);
}

ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) noexcept {
    return faulted("getxattr") ? -1 : ::getxattr(path, name, value, size);
}

} // namespace qb::fileops
