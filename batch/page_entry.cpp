#include "batch/page_entry.h"

#include "pageio/page_checks.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace qb {

PageEntry::PageEntry(std::size_t index, const std::filesystem::path& selected) {
    job.index = index;
    job.selected = selected;
    outcome.page = selected;
}

void recordFailure(PageOutcome& outcome) noexcept {
    outcome.status = PageStatus::failed;
    outcome.error = std::current_exception();
}

bool openPage(PageEntry& entry, TextReader& in) {
    requireNotBackup(entry.job.selected);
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

namespace {

// Creates the page's temporary file in `out` and has `write` write the new text into it; the
// entry then holds the new text, waiting to be swapped in. When `write` returns false (the
// command leaves the page as it is) or throws, the temporary file is gone; a temporary file that
// could not be created is not ours to remove.
void writeTemporary(PageEntry& entry, ByteWriter& out,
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

} // namespace

void rewriteWhole(PageEntry& entry, PageRewrite& command, TextReader& in, ByteWriter& out) {
    writeTemporary(entry, out, [&](ByteWriter& text) {
        const bool replace = command.rewrite(entry.job, in, text, entry.outcome);
        in.close();
        return replace;
    });
}

void readAhead(PageEntry& entry, PageRewrite& command, TextReader& in, ByteWriter& out) noexcept {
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

void takeTurn(PageEntry& entry) noexcept {
    if (entry.inOrder) {
        try {
            entry.rest = std::exchange(entry.inOrder, nullptr)();
        } catch (...) {
            recordFailure(entry.outcome);
        }
    }
}

void writeRest(PageEntry& entry) noexcept {
    try {
        writeTemporary(entry, *entry.writer, [&entry](ByteWriter& text) {
            entry.rest(text);
            return true;
        });
    } catch (...) {
        recordFailure(entry.outcome);
    }
    entry.rest = nullptr;
}

void discardPending(PageGroup& group) noexcept {
    for (auto& entry : group) {
        if (entry.replacement) {
            entry.replacement->discard();
            entry.replacement.reset();
        }
    }
    group.clear();
}

} // namespace qb
