#include "batch/rewrite_lanes.h"

#include <algorithm>
#include <utility>

namespace qb {

RewriteLanes::RewriteLanes(std::size_t lanes) {
    lanes = std::max<std::size_t>(lanes, 1);
    // Enough writers that each lane has a page to go on with while another waits for its turn.
    const std::size_t pool = 3 * lanes;
    for (std::size_t i = 0; i < pool; ++i) {
        writers_.push_back(std::make_unique<ByteWriter>());
        free_.push_back(writers_.back().get());
    }
    for (std::size_t i = 0; i < lanes; ++i) {
        threads_.emplace_back([this] { serve(); });
    }
}

RewriteLanes::~RewriteLanes() {
    finish();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

ByteWriter& RewriteLanes::takeWriter() {
    std::unique_lock lock(mutex_);
    writerFree_.wait(lock, [this] { return !free_.empty(); });
    ByteWriter* writer = free_.back();
    free_.pop_back();
    return *writer;
}

void RewriteLanes::giveBack(ByteWriter& writer) {
    bool pageWaiting = false;
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(&writer);
        pageWaiting = !pages_.empty();
    }
    // A lane may be waiting to start a page, or the handing thread for a writer.
    if (pageWaiting) {
        workReady_.notify_one();
    }
    writerFree_.notify_one();
}

void RewriteLanes::queuePage(PageTask task) {
    {
        const std::lock_guard lock(mutex_);
        pages_.push_back(std::move(task));
        ++busy_;
    }
    workReady_.notify_one();
}

void RewriteLanes::queueTask(Task task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++busy_;
    }
    workReady_.notify_one();
}

void RewriteLanes::finish() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return busy_ == 0; });
}

// The rest of a page in flight goes first, since it frees a writer and its memory.
void RewriteLanes::serve() {
    TextReader reader;
    std::unique_lock lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [this] {
            return stopping_ || !tasks_.empty() || (!pages_.empty() && !free_.empty());
        });
        if (!tasks_.empty()) {
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            task = nullptr;
        } else if (!pages_.empty() && !free_.empty()) {
            PageTask page = std::move(pages_.front());
            pages_.pop_front();
            ByteWriter* writer = free_.back();
            free_.pop_back();
            lock.unlock();
            page(reader, *writer);
            page = nullptr;
        } else {
            return; // stopping, nothing left
        }
        lock.lock();
        if (--busy_ == 0) {
            allDone_.notify_all();
        }
    }
}

} // namespace qb
