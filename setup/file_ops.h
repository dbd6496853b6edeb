#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace qb::setup::fileops {

// The file operations of the installer's copy, as thin wrappers over the system calls, so that
// tests can make one of them fail the way a full or failing disk does. The program never
// installs a fault plan; each wrapper then costs one test of a null pointer.

// A test's plan: counts the operations, and the `failAt`-th one (1-based; 0: none) fails with
// `error` instead of being done. A failed close still releases the descriptor, as on Linux.
struct FaultPlan {
    std::uint64_t failAt = 0;
    int error = 0;
    std::uint64_t calls = 0;
    const char* failedOperation = nullptr; // the name of the operation made to fail, once it has
};

extern FaultPlan* activePlan;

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
int fchmod(int fd, mode_t mode) noexcept;
int fsync(int fd) noexcept;
int close(int fd) noexcept;
int mkdir(const char* path, mode_t mode) noexcept;

} // namespace qb::setup::fileops
