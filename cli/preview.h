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
    std::filesystem::path alsoDeletes; // a file a real run would delete once the page is in place
};

// Writes a page's new text to `out` exactly as a real run of the command would make it, changing
// no file; throws for a page that cannot be read or rewritten.
using PageRewriter =
    std::function<PreviewedPage(const std::filesystem::path& page, ByteWriter& out)>;

// A preview's summary: "would change 2 of 3 pages, 1 failed; 5120 bytes before, 4096 bytes
// after" (--check prints none, and a page that would change sets its exit status to 1).
const RunSummary& previewSummary(PreviewMode mode);

// Shows what a page command would change, page by page in order, and changes nothing: each
// page's new text goes to a scratch file outside the pages' folders (see ScratchFile) and is
// compared with the page. Standard output takes, by `mode`: a line per page that would change
// ("PAGE: BEFORE -> AFTER bytes", and ", deletes FILE" for a file it would delete) and the
// totals; a unified diff of each such page headed "+++ PAGE (newLabel)" (the totals and the files
// it would delete then go to standard error); or only the names of those pages.
// A page that would fail is named on standard error with its reason. Returns the exit status:
// 1 when a page would fail or, for --check, when a page would change; else 0.
int runPreview(PreviewMode mode, const std::vector<std::filesystem::path>& pages,
               const PageRewriter& rewrite, std::string_view newLabel);

} // namespace qb::cli
