#include "batch/batch_run.h"

#include "batch/beside_feeder.h"
#include "batch/one_page_feeder.h"
#include "batch/split_feeder.h"
#include "pageio/page_replace.h"

#include <algorithm>
#include <cstdint>
#include <sys/resource.h>
#include <utility>

namespace qb {

namespace {

// While going on after failures, pages are rewritten on other threads: whole, or the rest of a
// split rewrite whose first part runs on the run's thread.
std::unique_ptr<PageFeeder> feederFor(const BatchSetup& setup, PageRewrite& command,
                                      GroupSettler& settler) {
    const bool severalJobs = setup.onFailure == FailurePolicy::goOnAfterFailure && setup.jobs > 1;
    if (severalJobs && command.rewritesBeside()) {
        return std::make_unique<BesideFeeder>(command, setup.jobs, settler);
    }
    if (severalJobs && command.splitsRewrite()) {
        return std::make_unique<SplitFeeder>(command, setup.jobs - 1, settler);
    }
    return std::make_unique<OnePageFeeder>(command, setup, settler);
}

// Every page of a group keeps its new text's file open until the group is swapped in, and
// `groupsOpen` groups are open at once: a group may use at most that share of the descriptors
// the process may open, less a reserve for everything else.
std::size_t largestGroupForDescriptors(std::size_t groupsOpen) noexcept {
    constexpr rlim_t kReserve = 64;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    return limit.rlim_cur > kReserve + groupsOpen
               ? static_cast<std::size_t>((limit.rlim_cur - kReserve) / groupsOpen)
               : 1;
}

std::size_t groupSizeFor(const BatchSetup& setup, const PageFeeder& feeder) {
    if (setup.onFailure == FailurePolicy::stopAtFirstFailure || setup.flushGroupSize == 0) {
        return 1;
    }
    return std::min(setup.flushGroupSize, largestGroupForDescriptors(feeder.groupsOpen()));
}

} // namespace

BatchRun::BatchRun(const BatchSetup& setup, PageRewrite& command)
    : command_(command), stopsAtFirstFailure_(setup.onFailure == FailurePolicy::stopAtFirstFailure),
      stop_(setup.stop), backups_(setup.backups), settler_(command, setup, result_),
      feeder_(feederFor(setup, command, settler_)), groupSize_(groupSizeFor(setup, *feeder_)) {}

// Once the run is asked to stop, no page is added; the lanes drop the pages they have not done,
// and the settler gives up every group but the one it is settling, which it finishes.
PageBatch::Result BatchRun::run(const std::vector<std::filesystem::path>& pages) {
    try {
        for (std::size_t index = 0; index < pages.size() && !stopAsked(stop_); ++index) {
            if (!addPage(index, pages[index])) {
                result_.stoppedEarly = true;
                return std::move(result_);
            }
            // One page at a time: the page just added has been told.
            if (stopsAtFirstFailure_ && command_.stopsAfterPage()) {
                result_.stoppedOnRequest = true;
                break;
            }
        }
        feeder_->finish();
        settler_.finish();
    } catch (...) {
        // The run ends early: the group on its way is finished and told, the groups being made
        // are given up.
        feeder_->abandon();
        discardPending(group_);
        throw;
    }
    settler_.commit(group_);
    result_.interrupted = stopAsked(stop_);
    for (const std::filesystem::path& folder : settler_.foldersTold()) {
        removeStaleScratchFiles(folder);
    }
    return std::move(result_);
}

bool BatchRun::addPage(std::size_t index, const std::filesystem::path& selected) {
    group_.emplace_back(index, selected, stop_).backups = backups_;
    feeder_->start(group_);
    // Only while stopping at the first failure, when no lane may be writing the entry.
    const bool stopHere = stopsAtFirstFailure_ && group_.back().declined;
    if (group_.size() >= groupSize_) {
        feeder_->groupFull(group_);
    }
    return !stopHere;
}

} // namespace qb
