#include "batch/page_batch.h"

#include "batch/rewrite_lanes.h"
#include "pageio/page_checks.h"
#include "pageio/page_replace.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>

namespace qb {

// A page of the current flush group: its outcome so far and, when it was rewritten, its new
// text waiting in the temporary file.
struct PageBatch::Entry {
    PageJob job;
    PageOutcome outcome;
    std::optional<PendingReplacement> replacement;
    bool declined = false; // the command left the page as it is
    // The page's status as read and its encoding.
    struct stat status {};
    WideEncoding encoding = WideEncoding::none;
    // On lanes: the writer of the pool the page holds until it is done, and a split rewrite's
    // part in order and then its rest, while they wait for their turn.
    ByteWriter* writer = nullptr;
    PageRewrite::RewriteInOrder inOrder;
    PageRewrite::RewriteRest rest;
    bool read = false;                 // its first part is done (under turnMutex_)
    std::size_t* unfinished = nullptr; // its group's count of pages the lanes are not done with
};

namespace {

// Every page of a group keeps its new text's file open until the group is swapped in, and
// `groupsOpen` groups are open at once (one flushed beside the next, and one the lanes finish): a
// group may use at most that share of the descriptors the process may open, less a reserve for
// everything else.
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

void recordFailure(PageOutcome& outcome) {
    outcome.status = PageStatus::failed;
    outcome.error = std::current_exception();
}

} // namespace

PageBatch::PageBatch(BatchSetup setup) : setup_(setup) {}

PageBatch::Result PageBatch::run(const std::vector<std::filesystem::path>& pages,
                                 PageRewrite& command) {
    const bool overlap = !stopsAtFirstFailure() && setup_.flushWhileRewriting;
    // While going on after failures, pages are rewritten on other threads: whole, or the rest of
    // a split rewrite whose first part runs here.
    const bool severalJobs = !stopsAtFirstFailure() && setup_.jobs > 1;
    const bool beside = severalJobs && command.rewritesBeside();
    std::unique_ptr<RewriteLanes> lanes;
    if (beside) {
        lanes = std::make_unique<RewriteLanes>(setup_.jobs);
    } else if (severalJobs && command.splitsRewrite()) {
        lanes = std::make_unique<RewriteLanes>(setup_.jobs - 1);
    }
    // Pages rewritten beside each other: a full group is left to the lanes to finish while the
    // next one fills, so three groups may hold their new files open at once.
    const std::size_t groupSize =
        stopsAtFirstFailure() || setup_.flushGroupSize == 0
            ? 1
            : std::min(setup_.flushGroupSize, largestGroupForDescriptors(beside ? 3 : 2));
    const auto finishLanes = [&] {
        if (lanes != nullptr) {
            lanes->finish();
        }
    };
    Result result;
    Group group;
    // Beside each other: the full group the lanes are finishing, and how many of each group's
    // pages they are not done with.
    Group rewriting;
    std::deque<std::size_t> unfinished;
    // While going on after failures, a full group is flushed and swapped in on another thread
    // while the next group is rewritten; it is told on this thread before the next one goes.
    Group settling;
    std::future<Settled> settled;
    const auto tellSettling = [&] {
        if (settled.valid()) {
            const Settled done = settled.get();
            tell(settling, done, command, result);
        }
    };
    const auto settleGroup = [&](Group& full) {
        if (overlap) {
            tellSettling();
            settling = std::move(full);
            full.clear();
            settled =
                std::async(std::launch::async, [this, &settling] { return settle(settling); });
        } else {
            commit(full, command, result);
        }
    };
    try {
        for (std::size_t index = 0; index < pages.size(); ++index) {
            Entry entry;
            entry.job.index = index;
            entry.job.selected = pages[index];
            entry.outcome.page = pages[index];
            if (beside) {
                if (group.empty()) {
                    unfinished.push_back(0);
                }
                // The entry stays put while lanes work on it, whichever group holds it.
                group.push_back(std::move(entry));
                startBeside(group.back(), command, *lanes, unfinished.back());
            } else if (lanes != nullptr) {
                group.push_back(std::move(entry));
                prepareSplit(group.back(), command, *lanes);
            } else {
                try {
                    prepare(entry, command);
                } catch (const std::exception&) {
                    if (stopsAtFirstFailure()) {
                        commit(group, command, result);
                        throw;
                    }
                    recordFailure(entry.outcome);
                }
                group.push_back(std::move(entry));
            }
            // Only while stopping at the first failure, when no lane may be writing the entry.
            const bool stopHere = stopsAtFirstFailure() && group.back().declined;
            if (group.size() >= groupSize) {
                if (beside) {
                    if (!rewriting.empty()) {
                        awaitRewritten(unfinished.front());
                        unfinished.pop_front();
                        settleGroup(rewriting);
                    }
                    // Moving the group moves no entry.
                    rewriting = std::move(group);
                    group.clear();
                } else {
                    finishLanes();
                    settleGroup(group);
                }
            }
            if (stopHere) {
                result.stoppedEarly = true;
                return result;
            }
        }
        finishLanes();
        if (!rewriting.empty()) {
            settleGroup(rewriting);
        }
        tellSettling();
    } catch (...) {
        // The run ends early: the group on its way is finished and told, the groups being made
        // are given up.
        finishLanes();
        if (settled.valid()) {
            try {
                tellSettling();
            } catch (...) {
            }
        }
        discardPending(rewriting);
        discardPending(group);
        throw;
    }
    commit(group, command, result);
    return result;
}

// Rewrites the page into its temporary file, on this thread. The page is opened and checked
// before the temporary file is created; a page that fails or that the command leaves as it is
// leaves no temporary file behind.
void PageBatch::prepare(Entry& entry, PageRewrite& command) {
    if (openPage(entry, in_)) {
        rewriteWhole(entry, command, in_, out_);
    }
}

// A split rewrite whose first part follows list order: that part and the part in order run here
// and the rest goes to a lane. A failure is the page's.
void PageBatch::prepareSplit(Entry& entry, PageRewrite& command, RewriteLanes& lanes) {
    ByteWriter& out = lanes.takeWriter();
    entry.writer = &out;
    readAhead(entry, command, in_, out);
    takeTurn(entry);
    handOver(entry, lanes);
}

// A page rewritten beside others: read on a lane (and, unsplit, rewritten whole there), it
// waits for the pages before it to have had their parts in order before it has its own. It
// counts as unfinished until it is done with its writer.
void PageBatch::startBeside(Entry& entry, PageRewrite& command, RewriteLanes& lanes,
                            std::size_t& unfinished) {
    {
        const std::lock_guard lock(turnMutex_);
        entry.unfinished = &unfinished;
        ++unfinished;
        awaitingTurn_.push_back(&entry);
    }
    lanes.startPage([this, &entry, &command, &lanes](TextReader& in, ByteWriter& out) {
        entry.writer = &out;
        readAhead(entry, command, in, out);
        takeTurns(entry, lanes);
    });
}

// The page's first part is done: the parts in order of the pages whose turn has come run now,
// on the lane that finished the page that held them up, one page at a time. This page's rest is
// written here once it has had its turn; the others' rests go to the lanes.
void PageBatch::takeTurns(Entry& entry, RewriteLanes& lanes) {
    bool ownRest = false;
    {
        const std::lock_guard lock(turnMutex_);
        entry.read = true;
        while (!awaitingTurn_.empty() && awaitingTurn_.front()->read) {
            Entry& next = *awaitingTurn_.front();
            awaitingTurn_.pop_front();
            takeTurn(next);
            if (&next == &entry && next.rest) {
                ownRest = true;
            } else {
                handOver(next, lanes);
            }
        }
    }
    if (ownRest) {
        writeRest(entry, lanes);
    }
}

// After the page's part in order: its rest goes to a lane, or, with nothing left to do, the page
// gives back its writer and is done. Called with turnMutex_ held for a page rewritten beside
// others.
void PageBatch::handOver(Entry& entry, RewriteLanes& lanes) {
    if (entry.rest) {
        lanes.run([this, &entry, &lanes] { writeRest(entry, lanes); });
        return;
    }
    lanes.giveBack(*entry.writer);
    entry.writer = nullptr;
    finished(entry);
}

// Waits until the lanes are done with every page of a group (its count of unfinished pages).
void PageBatch::awaitRewritten(const std::size_t& unfinished) {
    std::unique_lock lock(turnMutex_);
    rewritten_.wait(lock, [&unfinished] { return unfinished == 0; });
}

// The page is done on the lanes; called with turnMutex_ held.
void PageBatch::finished(Entry& entry) {
    if (entry.unfinished != nullptr && --*entry.unfinished == 0) {
        rewritten_.notify_all();
    }
}

// Checks the selected page and opens it in `in`, decoding a wide page; false for a folder,
// which is skipped.
bool PageBatch::openPage(Entry& entry, TextReader& in) {
    const PageTarget target = resolvePage(entry.job.selected);
    if (S_ISDIR(target.status.st_mode)) {
        entry.outcome.status = PageStatus::skipped;
        return false;
    }
    requireRegularFile(entry.job.selected, target.status);
    entry.job.page = target.path;
    entry.job.scratchFolder = target.path.parent_path();
    entry.outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);
    entry.status = target.status;
    in.open(target.path, entry.outcome.bytesBefore);
    entry.encoding = pageEncoding(target.path, in);
    in.decodeAs(entry.encoding);
    return true;
}

// Creates the page's temporary file in `out` and has `write` write the new text into it; the
// entry then holds the new text, waiting to be swapped in. When `write` returns false (the
// command leaves the page as it is) or throws, the temporary file is gone; a temporary file that
// could not be created is not ours to remove.
void PageBatch::writeTemporary(Entry& entry, ByteWriter& out,
                               const std::function<bool(ByteWriter&)>& write) {
    createTemporaryFor(out, entry.job.page, entry.status);
    const auto temp = temporaryPathFor(entry.job.page);
    try {
        out.encodeAs(entry.encoding);
        if (!write(out)) {
            out.abandon();
            discardTemporary(temp);
            entry.outcome.status = PageStatus::failed;
            entry.declined = true;
            return;
        }
        const int written = out.release();
        entry.outcome.bytesAfter = out.bytesWritten();
        entry.replacement.emplace(entry.job.page, temp, written, entry.status);
    } catch (...) {
        out.abandon();
        discardTemporary(temp);
        throw;
    }
}

// The whole rewrite of an open page into its temporary file, written by `out`.
void PageBatch::rewriteWhole(Entry& entry, PageRewrite& command, TextReader& in, ByteWriter& out) {
    writeTemporary(entry, out, [&](ByteWriter& text) {
        const bool replace = command.rewrite(entry.job, in, text, entry.outcome);
        in.close();
        return replace;
    });
}

// The first part of a page's rewrite on lanes: the page read and, unsplit, rewritten whole into
// its temporary file by `out`; a split rewrite's part in order waits in the entry. A failure is
// the page's.
void PageBatch::readAhead(Entry& entry, PageRewrite& command, TextReader& in,
                          ByteWriter& out) noexcept {
    try {
        if (!openPage(entry, in)) {
            return;
        }
        if (!command.splitsRewrite()) {
            rewriteWhole(entry, command, in, out);
            return;
        }
        entry.inOrder = command.rewriteAhead(entry.job, in, entry.outcome);
        in.close();
    } catch (...) {
        recordFailure(entry.outcome);
    }
}

// The page's part in order, when its rewrite is split and has come so far: its rest waits in
// the entry.
void PageBatch::takeTurn(Entry& entry) noexcept {
    if (entry.inOrder) {
        try {
            entry.rest = std::exchange(entry.inOrder, nullptr)();
        } catch (...) {
            recordFailure(entry.outcome);
        }
    }
}

// The rest of a split rewrite, on a lane: the page's temporary file is created (beside the next
// pages' first parts) and written; the entry gets its new text, or its failure.
void PageBatch::writeRest(Entry& entry, RewriteLanes& lanes) {
    ByteWriter& out = *entry.writer;
    try {
        writeTemporary(entry, out, [&entry](ByteWriter& text) {
            entry.rest(text);
            return true;
        });
    } catch (...) {
        recordFailure(entry.outcome);
    }
    entry.rest = nullptr;
    entry.writer = nullptr;
    lanes.giveBack(out);
    const std::lock_guard lock(turnMutex_);
    finished(entry);
}

// Flushes the group's new pages together, swaps each in and flushes their folders; then, in
// list order, tells the command which pages are in place and announces every page.
void PageBatch::commit(Group& group, PageRewrite& command, Result& result) {
    const Settled done = settle(group);
    tell(group, done, command, result);
}

// The group's disk work, which touches nothing but the group's own entries and their files.
PageBatch::Settled PageBatch::settle(Group& group) const {
    Settled done;
    std::vector<PendingReplacement> pending;
    std::vector<Entry*> rewritten;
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
            if (stopsAtFirstFailure()) {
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

void PageBatch::tell(Group& group, const Settled& done, PageRewrite& command, Result& result) {
    for (auto& entry : group) {
        if (done.pageFailure && entry.outcome.status == PageStatus::failed && !entry.declined) {
            continue; // told by the error that ends the command
        }
        if (!done.folderFailure && entry.outcome.status == PageStatus::cleaned) {
            command.replaced(entry.job, entry.outcome);
        }
        command.announce(entry.job, entry.outcome);
        result.outcomes.push_back(entry.outcome);
    }
    group.clear();
    if (done.pageFailure) {
        std::rethrow_exception(done.pageFailure);
    }
    if (done.folderFailure) {
        std::rethrow_exception(done.folderFailure);
    }
}

void PageBatch::discardPending(Group& group) noexcept {
    for (auto& entry : group) {
        if (entry.replacement) {
            entry.replacement->discard();
            entry.replacement.reset();
        }
    }
    group.clear();
}

bool PageBatch::rewriteInto(const std::filesystem::path& selected, PageRewrite& command,
                            ByteWriter& out, PageOutcome& outcome) {
    const PageTarget target = resolvePage(selected);
    requireRegularFile(selected, target.status);
    PageJob job;
    job.selected = selected;
    job.page = target.path;
    job.scratchFolder = std::filesystem::temp_directory_path();
    outcome.page = selected;
    outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);
    in_.open(target.path, outcome.bytesBefore);
    const WideEncoding encoding = pageEncoding(target.path, in_);
    in_.decodeAs(encoding);
    out.encodeAs(encoding);
    const bool rewritten = command.rewrite(job, in_, out, outcome);
    in_.close();
    return rewritten;
}

std::uint64_t PageBatch::rewriteStreamInto(int fd, const std::filesystem::path& name,
                                           const std::filesystem::path& folder,
                                           PageRewrite& command, ByteWriter& out) {
    PageJob job;
    job.selected = name;
    job.page = folder / name;
    job.scratchFolder = std::filesystem::temp_directory_path();
    in_.attach(fd, name);
    const WideEncoding encoding = streamEncoding(in_);
    in_.decodeAs(encoding);
    out.encodeAs(encoding);
    PageOutcome outcome;
    outcome.page = name;
    command.rewrite(job, in_, out, outcome);
    in_.close();
    return in_.bytesTaken();
}

} // namespace qb
