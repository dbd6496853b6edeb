#pragma once

#include "batch/page_entry.h"

#include <cstddef>

namespace qb {

// How the pages of a run are rewritten: one at a time on the run's thread (OnePageFeeder), a
// split rewrite's rests on lanes (SplitFeeder), or pages rewritten beside each other on lanes
// (BesideFeeder). The run adds each page of the list in turn to the group being filled and hands
// a full group over; the feeder sees that the group's pages are rewritten before the settler
// (GroupSettler) has it. A feeder that has lanes ends them when it goes, once they are done with
// every page handed over, so that it must go before the groups whose pages it rewrites.
class PageFeeder {
  public:
    virtual ~PageFeeder() = default;
    // Rewrites the page just added at the back of `group`, the group being filled, or starts its
    // rewrite on a lane. Only while stopping at the first failure, a page's error comes out here.
    virtual void start(PageGroup& group) = 0;
    // `group` is full: it goes to the settler once its pages are rewritten (or is left to the
    // lanes to finish while the next one fills); it is empty afterwards.
    virtual void groupFull(PageGroup& group) = 0;
    // The list is at its end: every page handed over is rewritten, and every full group is with
    // the settler. The group being filled is the run's to commit.
    virtual void finish() = 0;
    // The run ends early: the lanes are done, the group settled beside is told (its errors
    // dropped) and the full groups the feeder still holds are given up.
    virtual void abandon() noexcept = 0;
    // How many groups may hold their pages' new files open at once.
    virtual std::size_t groupsOpen() const noexcept = 0;
};

} // namespace qb
