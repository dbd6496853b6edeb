#include "pageio/page_batch.h"

#include "pageio/page_checks.h"
#include "pageio/page_replace.h"

#include <exception>
#include <optional>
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
};

PageBatch::PageBatch(BatchSetup setup) : setup_(setup) {}

PageBatch::Result PageBatch::run(const std::vector<std::filesystem::path>& pages,
                                 PageRewrite& command) {
    const std::size_t groupSize =
        stopsAtFirstFailure() || setup_.flushGroupSize == 0 ? 1 : setup_.flushGroupSize;
    Result result;
    std::vector<Entry> group;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        Entry entry;
        entry.job.index = index;
        entry.job.selected = pages[index];
        entry.outcome.page = pages[index];
        try {
            prepare(entry, command);
        } catch (const std::exception& e) {
            if (stopsAtFirstFailure()) {
                commit(group, command, result);
                throw;
            }
            entry.outcome.status = PageStatus::failed;
            entry.outcome.error = e.what();
        }
        const bool declined = entry.declined;
        group.push_back(std::move(entry));
        if (group.size() >= groupSize) {
            commit(group, command, result);
        }
        if (declined && stopsAtFirstFailure()) {
            result.stoppedEarly = true;
            return result;
        }
    }
    commit(group, command, result);
    return result;
}

// Rewrites the page into its temporary file. The page is opened and checked before the temporary
// file is created; a page that fails or that the command leaves as it is leaves no temporary file
// behind.
void PageBatch::prepare(Entry& entry, PageRewrite& command) {
    const PageTarget target = resolvePage(entry.job.selected);
    if (S_ISDIR(target.status.st_mode)) {
        entry.outcome.status = PageStatus::skipped;
        return;
    }
    requireRegularFile(entry.job.selected, target.status);
    entry.job.page = target.path;
    entry.job.scratchFolder = target.path.parent_path();
    entry.outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);
    in_.open(target.path);
    refuseWideEncoding(target.path, in_);

    createTemporaryFor(out_, target.path, target.status);
    const auto temp = temporaryPathFor(target.path);
    try {
        const bool replace = command.rewrite(entry.job, in_, out_, entry.outcome);
        in_.close();
        if (!replace) {
            out_.abandon();
            discardTemporary(temp);
            entry.outcome.status = PageStatus::failed;
            entry.declined = true;
            return;
        }
        entry.outcome.bytesAfter = out_.bytesWritten();
        entry.replacement.emplace(target.path, temp, out_.release(), target.status);
    } catch (...) {
        out_.abandon();
        discardTemporary(temp);
        throw;
    }
}

// Flushes the group's new pages together, swaps each in and flushes their folders; then, in
// list order, tells the command which pages are in place and announces every page.
void PageBatch::commit(std::vector<Entry>& group, PageRewrite& command, Result& result) {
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
    std::exception_ptr pageFailure;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PageOutcome& outcome = rewritten[i]->outcome;
        try {
            pending[i].flush();
            pending[i].swapIn();
            outcome.status = PageStatus::cleaned;
        } catch (const std::exception& e) {
            pending[i].discard();
            outcome.status = PageStatus::failed;
            outcome.error = e.what();
            if (stopsAtFirstFailure()) {
                // Replaced one at a time: this page is the group's only one.
                pageFailure = std::current_exception();
            }
        }
    }
    // A folder that cannot be flushed ends the command with its error once its pages, which are
    // in place, have been announced; the disk has just failed under them, so the command is not
    // told they are in place.
    std::exception_ptr folderFailure;
    try {
        flushFolders(pending);
    } catch (...) {
        folderFailure = std::current_exception();
    }
    for (auto& entry : group) {
        if (pageFailure && entry.outcome.status == PageStatus::failed && !entry.declined) {
            continue; // told by the error that ends the command
        }
        if (!folderFailure && entry.outcome.status == PageStatus::cleaned) {
            command.replaced(entry.job, entry.outcome);
        }
        command.announce(entry.job, entry.outcome);
        result.outcomes.push_back(entry.outcome);
    }
    group.clear();
    if (pageFailure) {
        std::rethrow_exception(pageFailure);
    }
    if (folderFailure) {
        std::rethrow_exception(folderFailure);
    }
}

void PageBatch::rewriteInto(const std::filesystem::path& selected, PageRewrite& command,
                            ByteWriter& out) {
    const PageTarget target = resolvePage(selected);
    requireRegularFile(selected, target.status);
    PageJob job;
    job.selected = selected;
    job.page = target.path;
    job.scratchFolder = std::filesystem::temp_directory_path();
    in_.open(target.path);
    refuseWideEncoding(target.path, in_);
    PageOutcome outcome;
    outcome.page = selected;
    command.rewrite(job, in_, out, outcome);
    in_.close();
}

} // namespace qb
