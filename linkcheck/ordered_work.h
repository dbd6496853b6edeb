#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qb {

// Does `work(i)` for i = 0 .. count - 1 side by side on threads of its own, and hands the
// results out in order of i. The threads run at most 64 items each ahead of the one taken last,
// so that the results waiting do not grow with the number of items. `work` must not throw.
template <typename Result> class OrderedWork {
  public:
    OrderedWork(std::size_t count, std::size_t threads, std::function<Result(std::size_t)> work)
        : count_(count), ahead_(64 * std::max<std::size_t>(threads, 1)), work_(std::move(work)) {
        threads = std::min(std::max<std::size_t>(threads, 1), std::max<std::size_t>(count, 1));
        for (std::size_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { run(); });
        }
    }

    // Stops the threads, which finish the items they are doing.
    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The result of the next item, waited for: every item from 0 up, once each.
    Result take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return done_.contains(nextToTake_); });
        const auto found = done_.find(nextToTake_);
        Result result = std::move(found->second);
        done_.erase(found);
        ++nextToTake_;
        lock.unlock();
        room_.notify_one();
        return result;
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            room_.wait(lock, [this] {
                return stopping_ || nextToDo_ >= count_ || nextToDo_ < nextToTake_ + ahead_;
            });
            if (stopping_ || nextToDo_ >= count_) {
                return;
            }
            const std::size_t index = nextToDo_++;
            lock.unlock();
            Result result = work_(index);
            lock.lock();
            done_.emplace(index, std::move(result));
            if (index == nextToTake_) {
                ready_.notify_one();
            }
        }
    }

    std::size_t count_;
    std::size_t ahead_;
    std::function<Result(std::size_t)> work_;
    std::mutex mutex_;
    std::condition_variable ready_; // the next item to take is done
    std::condition_variable room_;  // an item was taken, or the work is stopping
    std::map<std::size_t, Result> done_;
    std::size_t nextToDo_ = 0;
    std::size_t nextToTake_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qb
