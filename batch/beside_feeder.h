#pragma once

#include "batch/group_settler.h"
#include "batch/page_feeder.h"
#include "batch/rewrite_lanes.h"
#include "batch/turn_queue.h"

#include <cstddef>

namespace qb {

// Pages rewritten beside each other (PageRewrite::rewritesBeside): each page is read, checked
// and rewritten on a lane (whole, or its first part); a split rewrite's parts in order follow
// list order, one page at a time, on the lane that finished the page that held them up, and its
// rest runs on a lane beside the next pages. A full group is left to the lanes to finish while
// the next one fills, and goes to the settler once they are done with its pages. The run's
// thread only hands pages over and tells them, so the lanes wait for no other thread to be
// scheduled.
class BesideFeeder final : public PageFeeder {
  public:
    // `lanes` threads.
    BesideFeeder(PageRewrite& command, std::size_t lanes, GroupSettler& settler);

    void start(PageGroup& group) override;
    void groupFull(PageGroup& group) override;
    void finish() override;
    void abandon() noexcept override;
    // One group flushed, one the lanes finish, one filling.
    std::size_t groupsOpen() const noexcept override { return 3; }

  private:
    void afterRead(PageEntry& entry) noexcept;
    bool handOver(PageEntry& entry) noexcept;
    void writeRestOnLane(PageEntry& entry) noexcept;

    PageRewrite& command_;
    GroupSettler& settler_;
    // The full group the lanes are finishing while the next one fills.
    PageGroup rewriting_;
    TurnQueue turns_;
    // Declared last, so that the lanes end first, once they are done with the pages and the turn
    // queue.
    RewriteLanes lanes_;
};

} // namespace qb
