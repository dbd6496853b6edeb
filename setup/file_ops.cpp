/*
 * Passes each file operation on to the system unless the active plan says that this one fails.
 * Every wrapper asks faulted() exactly once, so a plan's count matches the order of wrapper calls.
 */
#include "setup/file_ops.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::setup::fileops {

FaultPlan* activePlan = nullptr;

// Needs an active plan, which faulted() has checked.
bool injectFault(const char* operation) noexcept {
    FaultPlan& plan = *activePlan;
    // Counting comes before comparing, so the first call is number 1 and a failAt of 0 matches
    // none. Later calls count past failAt and are done normally.
    if (++plan.calls != plan.failAt)
        return false;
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

int fchmod(int fd, mode_t mode) noexcept {
    return faulted("fchmod") ? -1 : ::fchmod(fd, mode);
}

int fsync(int fd) noexcept {
    return faulted("fsync") ? -1 : ::fsync(fd);
}

int close(int fd) noexcept {
    if (faulted("close")) {
        // Linux releases the descriptor even when close reports an error.
        const int error = errno;
        ::close(fd);
        // The real close may have changed errno, and the caller must see the plan's error.
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int mkdir(const char* path, mode_t mode) noexcept {
    return faulted("mkdir") ? -1 : ::mkdir(path, mode);
}

} // namespace qb::setup::fileops
