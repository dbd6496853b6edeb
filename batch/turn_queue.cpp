#include "batch/turn_queue.h"

namespace qb {

void TurnQueue::openGroup() {
    const std::lock_guard lock(mutex_);
    unfinished_.push_back(0);
}

void TurnQueue::enter(PageEntry& entry) {
    const std::lock_guard lock(mutex_);
    entry.unfinished = &unfinished_.back();
    ++*entry.unfinished;
    waiting_.push_back(&entry);
}

void TurnQueue::finished(PageEntry& entry) noexcept {
    const std::lock_guard lock(mutex_);
    finishedLocked(entry);
}

void TurnQueue::finishedLocked(PageEntry& entry) noexcept {
    if (--*entry.unfinished == 0) {
        groupDone_.notify_all();
    }
}

void TurnQueue::awaitOldestGroup() {
    std::unique_lock lock(mutex_);
    groupDone_.wait(lock, [this] { return unfinished_.front() == 0; });
    unfinished_.pop_front();
}

} // namespace qb
