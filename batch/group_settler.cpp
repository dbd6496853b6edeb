#include "batch/group_settler.h"

#include "pageio/page_replace.h"

#include <utility>
#include <vector>

namespace qb {

GroupSettler::GroupSettler(PageRewrite& command, const BatchSetup& setup, PageBatch::Result& result)
    : command_(command), result_(result),
      stopsAtFirstFailure_(setup.onFailure == FailurePolicy::stopAtFirstFailure),
      settlesBeside_(!stopsAtFirstFailure_ && setup.flushWhileRewriting), stop_(setup.stop) {}

void GroupSettler::take(PageGroup& full) {
    if (stopAsked(stop_)) {
        discardPending(full);
        return;
    }
    if (!settlesBeside_) {
        commit(full);
        return;
    }
    finish();
    settling_ = std::move(full);
    full.clear();
    settled_ = std::async(std::launch::async, [this] { return settle(settling_); });
}

void GroupSettler::finish() {
    if (settled_.valid()) {
        const Settled done = settled_.get();
        tell(settling_, done);
    }
}

void GroupSettler::commit(PageGroup& group) {
    if (stopAsked(stop_)) {
        discardPending(group);
        return;
    }
    const Settled done = settle(group);
    tell(group, done);
}

void GroupSettler::abandon() noexcept {
    if (settled_.valid()) {
        try {
            finish();
        } catch (...) {
        }
    }
}

// The group's disk work, which touches nothing but the group's own entries and their files.
GroupSettler::Settled GroupSettler::settle(PageGroup& group) const {
    Settled done;
    std::vector<PendingReplacement> pending;
    std::vector<PageEntry*> rewritten;
    for (auto& entry : group) {
        if (entry.replacement) {
            pending.push_back(std::move(*entry.replacement));
            entry.replacement.reset();
            rewritten.push_back(&entry);
        }
    }
    flushTogether(pending);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PageOutcome& outcome = rewritten[i]->outcome;
        try {
            pending[i].flush();
            pending[i].swapIn();
            outcome.status = PageStatus::cleaned;
        } catch (const std::exception&) {
            pending[i].discard();
            outcome.status = PageStatus::failed;
            outcome.error = std::current_exception();
            if (stopsAtFirstFailure_) {
                // Replaced one at a time: this page is the group's only one.
                done.pageFailure = std::current_exception();
            }
        }
    }
    // A folder that cannot be flushed ends the command with its error once its pages, which are
    // in place, have been announced; the disk has just failed under them, so the command is not
    // told they are in place.
    try {
        flushFolders(pending);
    } catch (...) {
        done.folderFailure = std::current_exception();
    }
    return done;
}

void GroupSettler::tell(PageGroup& group, const Settled& done) {
    for (auto& entry : group) {
        if (entry.dropped) {
            continue; // the run stopped before the page was done
        }
        if (done.pageFailure && entry.outcome.status == PageStatus::failed && !entry.declined) {
            continue; // told by the error that ends the command
        }
        if (!entry.job.scratchFolder.empty()) {
            foldersTold_.insert(entry.job.scratchFolder);
        }
        if (!done.folderFailure && entry.outcome.status == PageStatus::cleaned) {
            command_.replaced(entry.job, entry.outcome);
        }
        command_.announce(entry.job, entry.outcome);
        result_.outcomes.push_back(entry.outcome);
    }
    group.clear();
    if (done.pageFailure) {
        std::rethrow_exception(done.pageFailure);
    }
    if (done.folderFailure) {
        std::rethrow_exception(done.folderFailure);
    }
}

} // namespace qb
