/*
 * Passes rewrite tasks to worker threads, with a fixed set of writers limiting how many are under
 * way. A writer goes from takeWriter() through run() and the queue to serve(), which frees it
 * again; giveBack() is the short way back. One mutex guards the lists, the count and the stop
 * flag, and one condition variable serves every wait, so each wait tests its own condition.
 */
#include "pageio/rewrite_lanes.h"

#include <algorithm>
#include <utility>

namespace qb {

RewriteLanes::RewriteLanes(std::size_t lanes) {
    // Zero lanes becomes one, which gives 2 * 1 + 1 = 3 writers.
    lanes = std::max<std::size_t>(lanes, 1);
    // Enough writers that each lane has a page waiting while the starting thread makes the next.
    const std::size_t pool = 2 * lanes + 1;
    for (std::size_t i = 0; i < pool; ++i) {
        writers_.push_back(std::make_unique<ByteWriter>());
        free_.push_back(writers_.back().get());
    }
    // The lists above are filled without the lock, which holds only because no lane runs yet.
    for (std::size_t i = 0; i < lanes; ++i) {
        threads_.emplace_back([this] { serve(); });
    }
}

RewriteLanes::~RewriteLanes() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Tasks still queued are run before the joins return, since serve() leaves only on an empty
    // queue.
    for (auto& thread : threads_) {
        thread.join();
    }
}

ByteWriter& RewriteLanes::takeWriter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    ByteWriter* writer = free_.back();
    free_.pop_back();
    return *writer;
}

void RewriteLanes::giveBack(ByteWriter& writer) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(&writer);
    }
    changed_.notify_all();
}

void RewriteLanes::run(ByteWriter& writer, std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        queue_.emplace_back(&writer, std::move(task));
        // Counted under the same lock as the queueing, so finish() cannot see zero while a task
        // still waits.
        ++busy_;
    }
    changed_.notify_all();
}

void RewriteLanes::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return busy_ == 0; });
}

void RewriteLanes::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, nothing left
        }
        auto [writer, task] = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        // Destroys what the task captured outside the lock and before busy_ drops, so it is gone
        // when finish() returns.
        task = nullptr;
        lock.lock();
        free_.push_back(writer);
        --busy_;
        changed_.notify_all();
    }
}

} // namespace qb
