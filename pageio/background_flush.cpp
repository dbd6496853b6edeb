/*
 * Lets a writer have its file flushed in steps by a second thread. FlushSchedule turns the growing
 * byte count into requests, and BackgroundFlush serves them one at a time and keeps the first
 * error until stop() joins the thread and hands it over. The descriptor is only borrowed, so it
 * must stay open until then.
 */
#include "pageio/background_flush.h"

#include "fileops/file_ops.h"

#include <cerrno>
#include <system_error>

namespace qb {

std::unique_ptr<BackgroundFlush> BackgroundFlush::start(int fd) noexcept {
    std::unique_ptr<BackgroundFlush> flush(new (std::nothrow) BackgroundFlush(fd));
    if (flush == nullptr) {
        return nullptr;
    }
    try {
        flush->thread_ = std::thread([raw = flush.get()] { raw->serve(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return flush;
}

BackgroundFlush::~BackgroundFlush() {
    (void)stop();
}

void BackgroundFlush::request() noexcept {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

int BackgroundFlush::stop(bool givingUp) noexcept {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            // Giving up drops a request not yet begun; a flush already running is still waited
            // for.
            requested_ = requested_ && !givingUp;
        }
        wake_.notify_one();
        thread_.join();
    }
    return error_;
}

void BackgroundFlush::serve() noexcept {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (!requested_) {
            return;
        }
        // A request is served even when stopping: a flush asked for always happens, and its
        // failure is always seen.
        requested_ = false;
        // The lock is released during the slow flush so that request() does not hold up the
        // writer.
        lock.unlock();
        const int result = fileops::fdatasync(fd_);
        const int error = result == 0 ? 0 : errno;
        lock.lock();
        if (error != 0 && error_ == 0) {
            error_ = error;
        }
    }
}

void FlushSchedule::written(int fd, std::uint64_t total) noexcept {
    // With a step of 100, totals of 60, 130, 210 and 235 ask at 130 and 235, as the distance
    // counts from the last request.
    if (step_ == 0 || total - requestedAt_ < step_) {
        return;
    }
    requestedAt_ = total;
    if (flush_ == nullptr) {
        flush_ = BackgroundFlush::start(fd);
        if (flush_ == nullptr) {
            step_ = 0; // no thread: the final flush does it all
            return;
        }
    }
    flush_->request();
}

void FlushSchedule::flushAll() noexcept {
    if (flush_ != nullptr) {
        flush_->request();
    }
}

int FlushSchedule::stop(bool givingUp) noexcept {
    if (flush_ == nullptr) {
        return 0;
    }
    const int error = flush_->stop(givingUp);
    flush_.reset();
    return error;
}

} // namespace qb
