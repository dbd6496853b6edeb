#pragma once

#include "batch/group_settler.h"
#include "batch/page_feeder.h"
#include "batch/rewrite_lanes.h"
#include "pageio/text_reader.h"

#include <cstddef>

namespace qb {

// A split rewrite whose first part may not run beside other pages' (PageRewrite::rewritesBeside
// false): each page is read and has its part in order on the run's thread, in list order, and
// its rest, which creates and writes the temporary file, goes to a lane beside the next pages.
// A full group is settled once the lanes are done with it.
class SplitFeeder final : public PageFeeder {
  public:
    // `lanes` threads for the rests.
    SplitFeeder(PageRewrite& command, std::size_t lanes, GroupSettler& settler);

    void start(PageGroup& group) override;
    void groupFull(PageGroup& group) override;
    void finish() override { lanes_.finish(); }
    void abandon() noexcept override;
    std::size_t groupsOpen() const noexcept override { return 2; }

  private:
    void writeRestOnLane(PageEntry& entry) noexcept;

    PageRewrite& command_;
    GroupSettler& settler_;
    TextReader in_;
    RewriteLanes lanes_;
};

} // namespace qb
