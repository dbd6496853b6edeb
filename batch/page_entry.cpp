#include "batch/page_entry.h"

#include "pageio/page_checks.h"
#include "pageio/same_bytes.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qb {

PageEntry::PageEntry(std::size_t index, const std::filesystem::path& selected,
                     const std::atomic<bool>* runStop)
    : stop(runStop) {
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
    // Once the page is known to be readable, whether it may be replaced: before anything changes.
    requireReplaceableWith(target.path, target.status, entry.backups);
    entry.encoding = textPageEncoding(target.path, in);
    in.decodeAs(entry.encoding);
    return true;
}

namespace {

// Makes the page's temporary file the writer's file; `made` tells from then on that there is one
// to remove.
void openTemporary(const PageEntry& entry, ByteWriter& out, bool& made) {
    createTemporaryFor(out, entry.job.page, entry.status);
    made = true;
    out.encodeAs(entry.encoding);
}

// A single-byte page's new text is held in memory until it is known to differ from the page, and
// goes on in the temporary file only when it outgrows kNewTextInMemory; a wide page's goes to the
// temporary file at once (the writer encodes it on its way to the file).
void startNewText(const PageEntry& entry, ByteWriter& out, bool& made) {
    if (entry.encoding != WideEncoding::none) {
        openTemporary(entry, out, made);
        return;
    }
    out.keepInMemory(kNewTextInMemory,
                     [&entry, &made](ByteWriter& spilled) { openTemporary(entry, spilled, made); });
}

// Whether the page, as it was read, holds the new text: the size first, then the bytes. A
// comparison that cannot be made counts as a difference, and the page is replaced as any other.
bool pageHolds(const PageEntry& entry, std::string_view text) noexcept {
    if (text.size() != entry.outcome.bytesBefore) {
        return false;
    }
    try {
        return fileHolds(entry.job.page, text);
    } catch (...) {
        return false;
    }
}

bool pageHoldsFile(const PageEntry& entry, const std::filesystem::path& temp,
                   std::uint64_t size) noexcept {
    if (size != entry.outcome.bytesBefore) {
        return false;
    }
    try {
        return sameFiles(entry.job.page, temp);
    } catch (...) {
        return false;
    }
}

void leaveUnchanged(PageEntry& entry) noexcept {
    entry.outcome.status = PageStatus::unchanged;
    entry.outcome.bytesAfter = entry.outcome.bytesBefore;
}

// The new text is complete in `out`. Held in memory, it is compared with the page before any
// file is made, and written to the temporary file only when it differs; in the temporary file,
// it is compared there, and the file removed when it is the page's text. Otherwise the entry
// holds the new text, waiting to be swapped in.
void finishNewText(PageEntry& entry, ByteWriter& out, const std::filesystem::path& temp,
                   bool& made) {
    const bool heldInMemory = out.inMemory();
    std::vector<char> held;
    if (heldInMemory) {
        held = out.takeMemory();
        const std::string_view text(held.data(), held.size());
        if (pageHolds(entry, text)) {
            out.adoptBuffer(std::move(held));
            leaveUnchanged(entry);
            return;
        }
        openTemporary(entry, out, made);
        out.writeBytes(text);
    }
    const int written = out.release();
    entry.outcome.bytesAfter = out.bytesWritten();
    if (heldInMemory) {
        // The memory the text was held in serves the writer's next page.
        out.adoptBuffer(std::move(held));
    } else if (pageHoldsFile(entry, temp, entry.outcome.bytesAfter)) {
        ::close(written);
        discardTemporary(temp);
        made = false;
        leaveUnchanged(entry);
        return;
    }
    entry.replacement.emplace(entry.job.page, temp, written, entry.status, entry.backups);
}

// Has `write` write the page's new text through `out`; the entry then holds the new text, waiting
// in the page's temporary file to be swapped in, or is left unchanged. When `write` returns false
// (the command leaves the page as it is) or throws, no temporary file is left; a temporary file
// that could not be created is not ours to remove.
void writeTemporary(PageEntry& entry, ByteWriter& out,
                    const std::function<bool(ByteWriter&)>& write) {
    const auto temp = temporaryPathFor(entry.job.page);
    bool made = false;
    try {
        startNewText(entry, out, made);
        if (!write(out)) {
            out.abandon();
            if (made) {
                discardTemporary(temp);
            }
            entry.outcome.status = PageStatus::failed;
            entry.declined = true;
            return;
        }
        finishNewText(entry, out, temp, made);
    } catch (...) {
        out.abandon();
        if (made) {
            discardTemporary(temp);
        }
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
    if (stopAsked(entry.stop)) {
        entry.dropped = true;
        return;
    }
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
    if (entry.inOrder && stopAsked(entry.stop)) {
        entry.inOrder = nullptr;
        entry.dropped = true;
        return;
    }
    if (entry.inOrder) {
        try {
            entry.rest = std::exchange(entry.inOrder, nullptr)();
        } catch (...) {
            recordFailure(entry.outcome);
        }
    }
}

void writeRest(PageEntry& entry) noexcept {
    if (stopAsked(entry.stop)) {
        entry.rest = nullptr;
        entry.dropped = true;
        return;
    }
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
