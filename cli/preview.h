#pragma once

#include "cli/preview_arguments.h"
#include "cli/run_report.h"
#include "pageio/byte_writer.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// What a real run would do with a page besides giving it its new text.
struct PreviewedPage {
    // Why a real run would leave the page as it is; null when it would not.
    std::exception_ptr refusal;
    // A file a real run would move to the trash once the page is in place.
    std::filesystem::path alsoDeletes;
};

// Writes a page's new text to `out` exactly as a real run of the command would make it, changing
// no file; throws for a page that cannot be read or rewritten.
using PageRewriter =
    std::function<PreviewedPage(const std::filesystem::path& page, ByteWriter& out)>;

// A preview's summary: "would change 2 of 4 pages, 1 unchanged, 1 failed; 5120 bytes before,
// 4096 bytes after", the counts a real run's summary gives. A page that would fail sets the exit
// status to 3, and for --dry-run and --check a page that would change sets it to 1.
const RunSummary& previewSummary(PreviewMode mode);

// Where a preview reports: standard error, the summary too (--check prints none), and its data
// on standard output.
ReportOutput previewOutput(PreviewMode mode, Verbosity verbosity);

// Shows what a page command would change, page by page in order, and changes nothing: each
// page's new text goes to a scratch file outside the pages' folders (see ScratchFile) and is
// compared with the page. Standard output takes, by `mode`: a line per page that would change
// ("PAGE: BEFORE -> AFTER bytes", and ", moves FILE to the trash" for such a file); a unified
// diff of each such page headed "+++ PAGE (newLabel)" (see printPageDiff; the files it would
// move to the trash are told on standard error); or only the names of those pages. The totals go to
// standard error (none for --check); a page that would fail is named there with its reason.
// A signal stops it between pages (InterruptSignals). Returns the exit status: 128 + the signal
// when one stopped it; else 3 when a page would fail; else 1 when, for --dry-run and --check, a
// page would change; else 0.
int runPreview(PreviewMode mode, Verbosity verbosity,
               const std::vector<std::filesystem::path>& pages, const PageRewriter& rewrite,
               std::string_view newLabel);

} // namespace qb::cli
