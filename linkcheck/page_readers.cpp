/*
 * Reads pages on several threads and hands them out in index order. Each thread runs work, which
 * claims the next index, reads that page unlocked and puts the outcome in ready_, where take waits
 * for its turn. One mutex guards the counters, the map and the stop flag, and one condition
 * variable serves both sides, hence notify_all.
 */
#include "linkcheck/page_readers.h"

#include "linkcheck/page_text.h"

#include <algorithm>

namespace qb {

PageReaders::PageReaders(std::vector<std::filesystem::path> pages, std::size_t threads)
    : pages_(std::move(pages)), ahead_(4 * std::max<std::size_t>(threads, 1)) {
    // ahead_ comes from the requested count, before this cap: 8 threads for 3 pages give 32 ahead
    // but start 3.
    threads = std::min(std::max<std::size_t>(threads, 1), std::max<std::size_t>(pages_.size(), 1));
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

PageReaders::~PageReaders() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    readyOrRoom_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

// Call it at most once per page, as a further index never becomes ready. A failed page comes back
// with error set; nothing is rethrown here.
ReadPage PageReaders::take() {
    std::unique_lock lock(mutex_);
    readyOrRoom_.wait(lock, [this] { return ready_.contains(nextToTake_); });
    auto found = ready_.find(nextToTake_);
    ReadPage page = std::move(found->second);
    ready_.erase(found);
    ++nextToTake_;
    lock.unlock();
    readyOrRoom_.notify_all();
    return page;
}

void PageReaders::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        readyOrRoom_.wait(lock, [this] {
            return stopping_ || nextToRead_ >= pages_.size() || nextToRead_ < nextToTake_ + ahead_;
        });
        if (stopping_ || nextToRead_ >= pages_.size()) {
            return;
        }
        const std::size_t index = nextToRead_++;
        lock.unlock();
        ReadPage page;
        try {
            page.links = readPageLinks(readPageText(pages_[index]));
        } catch (...) {
            // An exception leaving a thread would end the program, and take would lack this index.
            page.error = std::current_exception();
        }
        lock.lock();
        ready_.emplace(index, std::move(page));
        readyOrRoom_.notify_all();
    }
}

} // namespace qb
