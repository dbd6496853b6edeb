#pragma once

#include "batch/group_settler.h"
#include "batch/page_batch.h"
#include "batch/page_entry.h"
#include "batch/page_feeder.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace qb {

// One run of a page command over a list of pages (PageBatch::run), and everything that lives
// only as long as the run: the outcomes told, the group being filled, the settler of full groups
// and the feeder that has the pages rewritten, with its lanes. Its members are declared in the
// order they may go: the feeder first (its lanes done with every page they were handed), then
// the settler (its second thread done with the group it settles), then the group being filled.
class BatchRun {
  public:
    BatchRun(const BatchSetup& setup, PageRewrite& command);
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Runs the command over `pages`; called once. See PageBatch::run. At its end, the scratch
    // files that killed runs left in the folders of the pages told are removed
    // (removeStaleScratchFiles).
    PageBatch::Result run(const std::vector<std::filesystem::path>& pages);

  private:
    // Adds the page to the group being filled and starts it, and hands the group over once it is
    // full. False when the run stops at this page.
    bool addPage(std::size_t index, const std::filesystem::path& selected);

    PageRewrite& command_;
    const bool stopsAtFirstFailure_;
    const std::atomic<bool>* const stop_;
    const BackupMode backups_;
    PageBatch::Result result_;
    PageGroup group_;
    GroupSettler settler_;
    std::unique_ptr<PageFeeder> feeder_;
    const std::size_t groupSize_;
};

} // namespace qb
