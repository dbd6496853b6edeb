#pragma once

#include "batch/page_batch.h"
#include "batch/page_outcome.h"
#include "pageio/byte_writer.h"
#include "pageio/page_replace.h"
#include "pageio/text_reader.h"
#include "pageio/wide_encoding.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace qb {

// A page of a run: its outcome so far and, once it is rewritten, its new text waiting in the
// temporary file to be swapped in with its flush group.
struct PageEntry {
    // `runStop`: the run's BatchSetup::stop.
    PageEntry(std::size_t index, const std::filesystem::path& selected,
              const std::atomic<bool>* runStop = nullptr);

    PageJob job;
    PageOutcome outcome;
    std::optional<PendingReplacement> replacement;
    bool declined = false; // the command left the page as it is
    // The run was asked to stop before the page was done: it is left as it was and not told.
    const std::atomic<bool>* stop = nullptr;
    bool dropped = false;
    BackupMode backups = BackupMode::simple; // the run's BatchSetup::backups
    // The page's status as read and its encoding.
    struct stat status {};
    WideEncoding encoding = WideEncoding::none;
    // On lanes: the writer of the pool the page holds until it is done, and a split rewrite's
    // part in order and then its rest, while they wait for their turn.
    ByteWriter* writer = nullptr;
    PageRewrite::RewriteInOrder inOrder;
    PageRewrite::RewriteRest rest;
    // Pages rewritten beside each other (TurnQueue): the first part is done, and the count of the
    // page's group of pages the lanes are not done with.
    bool read = false;
    std::size_t* unfinished = nullptr;
};

// How much of a single-byte page's new text is held in memory before it goes on in the page's
// temporary file.
inline constexpr std::size_t kNewTextInMemory = 1u << 20;

// A flush group, in list order. A deque, so that an entry stays put while a lane finishes it
// whatever is added after it, and moving the group moves no entry.
using PageGroup = std::deque<PageEntry>;

// The page's failure is the exception being handled.
void recordFailure(PageOutcome& outcome) noexcept;

// Checks the selected page and opens it in `in`, decoding a wide page; false for a folder,
// which is skipped.
bool openPage(PageEntry& entry, TextReader& in);

// The whole rewrite of an open page into its temporary file, written by `out`. A page that fails
// or that the command leaves as it is leaves no temporary file behind, and neither does a page
// whose new text is the text it holds (PageStatus::unchanged): a single-byte page's new text is
// held in memory up to kNewTextInMemory and compared with the page before any file is made; a
// longer one, or a wide page's, is compared once it is written, and its file removed.
void rewriteWhole(PageEntry& entry, PageRewrite& command, TextReader& in, ByteWriter& out);

// The first part of a page's rewrite on lanes: the page read and, unsplit, rewritten whole into
// its temporary file by `out`; a split rewrite's part in order waits in the entry. A failure is
// the page's. Once the run is asked to stop, this and the next two steps drop the page instead.
void readAhead(PageEntry& entry, PageRewrite& command, TextReader& in, ByteWriter& out) noexcept;

// The page's part in order, when its rewrite is split and has come so far: its rest waits in the
// entry. A failure is the page's.
void takeTurn(PageEntry& entry) noexcept;

// The rest of a split rewrite: the page's temporary file is created by the entry's writer and
// written; the entry gets its new text, or its failure. The rest is gone afterwards; the writer
// is still the entry's.
void writeRest(PageEntry& entry) noexcept;

// Gives up the new texts waiting in the group and empties it.
void discardPending(PageGroup& group) noexcept;

} // namespace qb
