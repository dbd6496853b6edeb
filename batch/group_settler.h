#pragma once

#include "batch/page_batch.h"
#include "batch/page_entry.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <future>
#include <set>

namespace qb {

// Settles the flush groups of a run, in list order: a group's new pages are flushed to the disk
// together, each is swapped in, their folders are flushed; then the command is told which pages
// are in place and every page is announced. Flushing while rewriting, a full group is settled on
// a second thread while the next one is rewritten, and told on the run's thread before the next
// one goes. Once the run is asked to stop (BatchSetup::stop), a group not yet being settled is
// given up instead: its pages stay as they were and are not told.
class GroupSettler {
  public:
    // `result` takes the outcomes of the pages told.
    GroupSettler(PageRewrite& command, const BatchSetup& setup, PageBatch::Result& result);
    GroupSettler(const GroupSettler&) = delete;
    GroupSettler& operator=(const GroupSettler&) = delete;

    // Takes a full group, which is empty afterwards: settled and told now, or, flushing while
    // rewriting, settled beside the next group once the group before it has been told.
    void take(PageGroup& full);
    // Tells the group settled beside, if any.
    void finish();
    // Settles and tells `group` now, once the group settled beside has been told (finish).
    void commit(PageGroup& group);
    // The run ends early: the group settled beside is told, if any, and its errors dropped, since
    // the error that ends the run matters more.
    void abandon() noexcept;
    // The folders of the pages told so far, in which the pages' scratch files were made.
    const std::set<std::filesystem::path>& foldersTold() const noexcept { return foldersTold_; }

  private:
    // What went wrong while a group was flushed and swapped in, to be rethrown once it is told.
    struct Settled {
        std::exception_ptr pageFailure; // only while stopping at the first failure
        std::exception_ptr folderFailure;
    };

    Settled settle(PageGroup& group) const;
    void tell(PageGroup& group, const Settled& done);

    PageRewrite& command_;
    PageBatch::Result& result_;
    const bool stopsAtFirstFailure_;
    const bool settlesBeside_;
    const std::atomic<bool>* const stop_;
    std::set<std::filesystem::path> foldersTold_;
    // The group settled on the second thread. Declared before the future, which waits for that
    // thread when it goes, so that the group outlives it.
    PageGroup settling_;
    std::future<Settled> settled_;
};

} // namespace qb
