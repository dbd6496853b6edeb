/*
 * Writes each page's new text to one scratch file, compares it with the page on disk and tells
 * about the pages that differ. The single scratch file and writer serve every page in turn, so
 * each round empties the file, attaches the writer, lets the rewriter fill it and closes the
 * writer before comparing. A page that fails is counted and reported, and the loop goes on. The
 * tally then feeds the totals and the exit status.
 */
#include "cli/preview.h"

#include "cli/error_texts.h"
#include "cli/page_diff.h"
#include "cli/scratch_file.h"

#include <cstdint>
#include <iostream>
#include <ostream>

namespace qb::cli {

namespace {

// The pages that would change and their sizes, and the pages that would fail.
struct PreviewTally {
    std::size_t changed = 0;
    std::size_t failed = 0;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
};

void printTotals(std::ostream& out, const PreviewTally& tally, std::size_t pageCount) {
    out << "would change " << tally.changed << " of " << pageCount
        << (pageCount == 1 ? " page, " : " pages, ") << tally.failed << " failed; "
        << tally.bytesBefore << " bytes before, " << tally.bytesAfter << " bytes after\n";
}

// Tells one page that would change, as `mode` asks.
void showChange(PreviewMode mode, const std::filesystem::path& page, const PreviewedPage& previewed,
                const PageComparison& comparison, const ScratchFile& scratch,
                std::string_view newLabel) {
    switch (mode) {
    case PreviewMode::dryRun:
        std::cout << page.string() << ": " << comparison.bytesBefore << " -> "
                  << comparison.bytesAfter << " bytes";
        if (!previewed.alsoDeletes.empty()) {
            std::cout << ", deletes " << previewed.alsoDeletes.string();
        }
        std::cout << '\n';
        break;
    case PreviewMode::diff:
        // diff writes to the same standard output: what is buffered goes first.
        std::cout.flush();
        printPageDiff(page, scratch.descriptor(), newLabel);
        if (!previewed.alsoDeletes.empty()) {
            std::cerr << page.string() << ": deletes " << previewed.alsoDeletes.string() << '\n';
        }
        break;
    case PreviewMode::check:
        std::cout << page.string() << '\n';
        break;
    case PreviewMode::none:
        break;
    }
}

} // namespace

int runPreview(PreviewMode mode, const std::vector<std::filesystem::path>& pages,
               const PageRewriter& rewrite, std::string_view newLabel) {
    ScratchFile scratch;
    ByteWriter out;
    PreviewTally tally;
    for (const std::filesystem::path& page : pages) {
        try {
            // The file still holds the previous page's text, so it has to be emptied before the
            // writer is attached to it again.
            scratch.clear();
            out.attach(scratch.descriptor(), scratch.name());
            const PreviewedPage previewed = rewrite(page, out);
            // A refusal comes back as a value instead of being thrown. It counts as a failure,
            // like an exception, and whatever was written for the page is given up without a
            // comparison.
            if (previewed.refusal != nullptr) {
                out.abandon();
                ++tally.failed;
                std::cerr << pageLine(page, errorText(previewed.refusal, page)) << '\n';
                continue;
            }
            // The comparison reads the scratch file through its descriptor, so the writer has to
            // be finished with the text first.
            out.close();
            const PageComparison comparison = scratch.compareWith(page);
            // A page whose new text is identical gets no line and stays out of both byte totals,
            // which therefore cover only the pages that would change.
            if (!comparison.changed) {
                continue;
            }
            showChange(mode, page, previewed, comparison, scratch, newLabel);
            ++tally.changed;
            tally.bytesBefore += comparison.bytesBefore;
            tally.bytesAfter += comparison.bytesAfter;
        } catch (const std::exception& e) {
            out.abandon();
            ++tally.failed;
            std::cout.flush();
            std::cerr << pageLine(page, errorText(e, page)) << '\n';
        }
    }
    if (mode == PreviewMode::dryRun) {
        printTotals(std::cout, tally, pages.size());
    } else if (mode == PreviewMode::diff) {
        std::cout.flush();
        printTotals(std::cerr, tally, pages.size());
    }
    std::cout.flush();
    if (tally.failed > 0) {
        return 1;
    }
    // With two changed pages and no failure, check returns 1 while dryRun and diff return 0.
    return mode == PreviewMode::check && tally.changed > 0 ? 1 : 0;
}

} // namespace qb::cli
