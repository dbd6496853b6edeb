#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace qb {

// Flushes a file's data to the disk on a thread of its own while more of the file is being
// written, so that the flush that must come before the file is used finds little left to do.
// Waiting for the disk in steps as the data is made is what shortens it: a hint to start
// writeback does not empty the disk's own cache, a flush does.
class BackgroundFlush {
  public:
    // Starts the thread for `fd`, or returns nullptr when no thread can be started (the final
    // flush then does all the work, as without this).
    static std::unique_ptr<BackgroundFlush> start(int fd) noexcept;
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Asks for a flush of what has been written so far. A request made while a flush runs is
    // served by one more flush after it.
    void request() noexcept;
    // Waits for a running flush, and for a requested one unless the file is being given up,
    // and ends the thread. Returns the error number of the first flush that failed, or 0. A
    // failure must be reported by the caller: the system tells it only once, so the final flush
    // of the same file would not see it again.
    int stop(bool givingUp = false) noexcept;

  private:
    explicit BackgroundFlush(int fd) : fd_(fd) {}
    void serve() noexcept;

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

// Asks for a background flush of a file once every `step` bytes written to it. The flushing
// thread starts at the first step, so a shorter file never starts one.
class FlushSchedule {
  public:
    void setStep(std::uint64_t step) noexcept {
        step_ = step;
        requestedAt_ = 0;
    }
    // Tells that `total` bytes of `fd` have now been handed to the system.
    void written(int fd, std::uint64_t total) noexcept;
    // Asks the running flushing thread, if any, for a flush of all that has been written.
    void flushAll() noexcept;
    // Ends the flushing (see BackgroundFlush::stop); returns the error number of a flush that
    // failed, or 0.
    int stop(bool givingUp = false) noexcept;

  private:
    std::uint64_t step_ = 0; // 0: no background flush
    std::uint64_t requestedAt_ = 0;
    std::unique_ptr<BackgroundFlush> flush_;
};

} // namespace qb
