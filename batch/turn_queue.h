#pragma once

#include "batch/page_entry.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <type_traits>

namespace qb {

// The pages rewritten beside each other on lanes, in list order, while they wait for their
// split rewrite's part in order; and, for each flush group, how many of its pages the lanes are
// not done with. The run's thread enters the pages and waits for groups; the lanes take the
// turns and tell when they are done with a page.
class TurnQueue {
  public:
    // The pages entered from now on belong to a new group.
    void openGroup();
    // `entry`, the next page of the list, waits for its turn; it counts as unfinished in the
    // group opened last until finished() is called for it.
    void enter(PageEntry& entry);

    // `entry`'s first part is done (readAhead). Every page at the front of the queue whose first
    // part is done has its part in order now (takeTurn), one page at a time in list order, on
    // this thread, and is then handed to `handOver` with the queue locked, which returns whether
    // the lanes are done with it: except `entry` itself when it has a rest to write, which the
    // caller writes once this returns true.
    template <class HandOver>
    requires std::is_nothrow_invocable_r_v<bool, HandOver&, PageEntry&>
    bool takeTurns(PageEntry& entry, HandOver handOver) noexcept {
        bool ownRest = false;
        const std::lock_guard lock(mutex_);
        entry.read = true;
        while (!waiting_.empty() && waiting_.front()->read) {
            PageEntry& next = *waiting_.front();
            waiting_.pop_front();
            takeTurn(next);
            if (&next == &entry && next.rest) {
                ownRest = true;
            } else if (handOver(next)) {
                finishedLocked(next);
            }
        }
        return ownRest;
    }

    // The lanes are done with `entry` and touch it no more.
    void finished(PageEntry& entry) noexcept;
    // Waits until the lanes are done with every page of the oldest group not yet waited for.
    void awaitOldestGroup();

  private:
    void finishedLocked(PageEntry& entry) noexcept;

    std::mutex mutex_;
    std::condition_variable groupDone_;
    std::deque<PageEntry*> waiting_;
    std::deque<std::size_t> unfinished_; // by group, oldest first; entries point at theirs
};

} // namespace qb
