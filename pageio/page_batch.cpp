#include "pageio/page_batch.h"

#include "pageio/page_checks.h"
#include "pageio/page_replace.h"
#include "pageio/rewrite_lanes.h"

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
    // A split rewrite's rest, the writer of its temporary file, the page's status as read and
    // its encoding.
    PageRewrite::RewriteRest rest;
    ByteWriter* writer = nullptr;
    struct stat status {};
    WideEncoding encoding = WideEncoding::none;
};

namespace {

// Every page of a group keeps its new text's file open until the group is swapped in, and two
// groups are open at once while one is flushed beside the next: a group may use at most half of
// the descriptors the process may open, less a reserve for everything else.
std::size_t largestGroupForDescriptors() noexcept {
    constexpr rlim_t kReserve = 64;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    return limit.rlim_cur > kReserve + 2 ? static_cast<std::size_t>((limit.rlim_cur - kReserve) / 2)
                                         : 1;
}

} // namespace

PageBatch::PageBatch(BatchSetup setup) : setup_(setup) {}

PageBatch::Result PageBatch::run(const std::vector<std::filesystem::path>& pages,
                                 PageRewrite& command) {
    const std::size_t groupSize =
        stopsAtFirstFailure() || setup_.flushGroupSize == 0
            ? 1
            : std::min(setup_.flushGroupSize, largestGroupForDescriptors());
    const bool overlap = !stopsAtFirstFailure() && setup_.flushWhileRewriting;
    // While going on after failures, a command that splits its rewrite has the rest of each page
    // done on other threads; a group is complete once they are done with its pages.
    std::unique_ptr<RewriteLanes> lanes;
    if (!stopsAtFirstFailure() && setup_.jobs > 1 && command.splitsRewrite()) {
        lanes = std::make_unique<RewriteLanes>(setup_.jobs - 1);
    }
    const auto finishLanes = [&] {
        if (lanes != nullptr) {
            lanes->finish();
        }
    };
    Result result;
    Group group;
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
    try {
        for (std::size_t index = 0; index < pages.size(); ++index) {
            Entry entry;
            entry.job.index = index;
            entry.job.selected = pages[index];
            entry.outcome.page = pages[index];
            try {
                prepare(entry, command, lanes.get());
            } catch (const std::exception&) {
                if (stopsAtFirstFailure()) {
                    commit(group, command, result);
                    throw;
                }
                entry.outcome.status = PageStatus::failed;
                entry.outcome.error = std::current_exception();
            }
            const bool declined = entry.declined;
            group.push_back(std::move(entry));
            if (lanes != nullptr && group.back().rest) {
                handOver(group.back(), *lanes);
            }
            if (group.size() >= groupSize) {
                finishLanes();
                if (overlap) {
                    tellSettling();
                    settling = std::move(group);
                    group.clear();
                    settled = std::async(std::launch::async,
                                         [this, &settling] { return settle(settling); });
                } else {
                    commit(group, command, result);
                }
            }
            if (declined && stopsAtFirstFailure()) {
                result.stoppedEarly = true;
                return result;
            }
        }
        finishLanes();
        tellSettling();
    } catch (...) {
        // The run ends early: the group on its way is finished and told, the group being made
        // is given up.
        finishLanes();
        if (settled.valid()) {
            try {
                tellSettling();
            } catch (...) {
            }
        }
        discardPending(group);
        throw;
    }
    commit(group, command, result);
    return result;
}

// Rewrites the page into its temporary file. The page is opened and checked before the temporary
// file is created; a page that fails or that the command leaves as it is leaves no temporary file
// behind.
void PageBatch::prepare(Entry& entry, PageRewrite& command, RewriteLanes* lanes) {
    const PageTarget target = resolvePage(entry.job.selected);
    if (S_ISDIR(target.status.st_mode)) {
        entry.outcome.status = PageStatus::skipped;
        return;
    }
    requireRegularFile(entry.job.selected, target.status);
    entry.job.page = target.path;
    entry.job.scratchFolder = target.path.parent_path();
    entry.outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);
    in_.open(target.path, entry.outcome.bytesBefore);
    const WideEncoding encoding = pageEncoding(target.path, in_);
    in_.decodeAs(encoding);
    if (lanes != nullptr) {
        prepareSplit(entry, target, encoding, command, *lanes);
        return;
    }

    createTemporaryFor(out_, target.path, target.status);
    const auto temp = temporaryPathFor(target.path);
    try {
        out_.encodeAs(encoding);
        const bool replace = command.rewrite(entry.job, in_, out_, entry.outcome);
        in_.close();
        if (!replace) {
            out_.abandon();
            discardTemporary(temp);
            entry.outcome.status = PageStatus::failed;
            entry.declined = true;
            return;
        }
        const int written = out_.release();
        entry.outcome.bytesAfter = out_.bytesWritten();
        entry.replacement.emplace(target.path, temp, written, target.status);
    } catch (...) {
        out_.abandon();
        discardTemporary(temp);
        throw;
    }
}

// The part of a split rewrite that follows list order, on this thread; the rest waits in the
// entry, with a writer of the lanes' pool, to be handed over.
void PageBatch::prepareSplit(Entry& entry, const PageTarget& target, WideEncoding encoding,
                             PageRewrite& command, RewriteLanes& lanes) {
    ByteWriter& out = lanes.takeWriter();
    try {
        entry.rest = command.rewriteInOrder(entry.job, in_, entry.outcome);
        in_.close();
    } catch (...) {
        lanes.giveBack(out);
        throw;
    }
    entry.writer = &out;
    entry.status = target.status;
    entry.encoding = encoding;
}

// The rest of a split rewrite, on a lane: the page's temporary file is created (beside the next
// pages' ordered parts, which is where this thread's time goes) and written; the entry gets its
// new text, or its failure. A temporary file that could not be created is not ours to remove.
void PageBatch::handOver(Entry& entry, RewriteLanes& lanes) {
    ByteWriter& out = *entry.writer;
    lanes.run(out, [&entry, &out] {
        const auto temp = temporaryPathFor(entry.job.page);
        bool created = false;
        try {
            createTemporaryFor(out, entry.job.page, entry.status);
            created = true;
            out.encodeAs(entry.encoding);
            entry.rest(out);
            entry.outcome.bytesAfter = out.bytesWritten();
            entry.replacement.emplace(entry.job.page, temp, out.release(), entry.status);
        } catch (...) {
            if (created) {
                out.abandon();
                discardTemporary(temp);
            }
            entry.outcome.status = PageStatus::failed;
            entry.outcome.error = std::current_exception();
        }
        entry.rest = nullptr;
        entry.writer = nullptr;
    });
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
