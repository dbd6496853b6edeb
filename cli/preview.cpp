#include "cli/preview.h"

#include "cli/error_texts.h"
#include "cli/page_diff.h"
#include "cli/scratch_file.h"

#include <iostream>
#include <ostream>
#include <string>

namespace qb::cli {

namespace {

std::string previewSummaryLine(const RunCounts& counts) {
    return "would change " + std::to_string(counts.done) + " of " +
           counted(counts.pages, "page", "pages") + ", " + std::to_string(counts.failed) +
           " failed; " + std::to_string(counts.bytesBefore) + " bytes before, " +
           std::to_string(counts.bytesAfter) + " bytes after";
}

const RunSummary kPreviewSummary{previewSummaryLine};
const RunSummary kCheckSummary{previewSummaryLine, true};

// The totals go to standard output beside the pages' lines; beside a diff, to standard error;
// --check prints only the pages' names.
ReportOutput previewOutput(PreviewMode mode) {
    switch (mode) {
    case PreviewMode::dryRun:
        return {.summary = &std::cout};
    case PreviewMode::check:
        return {.summary = nullptr};
    case PreviewMode::diff:
    case PreviewMode::none:
        break;
    }
    return {};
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

// One page of a preview: its new text into the scratch file, compared with the page, and what
// would change shown and counted.
struct PagePreview {
    PreviewMode mode;
    const PageRewriter& rewrite;
    std::string_view newLabel;
    ScratchFile& scratch;
    ByteWriter& out;
    RunReport& report;

    void run(const std::filesystem::path& page) const {
        try {
            scratch.clear();
            out.attach(scratch.descriptor(), scratch.name());
            const PreviewedPage previewed = rewrite(page, out);
            if (previewed.refusal != nullptr) {
                out.abandon();
                report.pageFailed(page, errorText(previewed.refusal, page));
                return;
            }
            out.close();
            const PageComparison comparison = scratch.compareWith(page);
            if (comparison.changed) {
                showChange(mode, page, previewed, comparison, scratch, newLabel);
                report.pageDone(page, comparison.bytesBefore, comparison.bytesAfter);
            }
        } catch (const std::exception& e) {
            out.abandon();
            std::cout.flush();
            report.pageFailed(page, errorText(e, page));
        }
    }
};

} // namespace

const RunSummary& previewSummary(PreviewMode mode) {
    return mode == PreviewMode::check ? kCheckSummary : kPreviewSummary;
}

int runPreview(PreviewMode mode, const std::vector<std::filesystem::path>& pages,
               const PageRewriter& rewrite, std::string_view newLabel) {
    RunReport report(previewSummary(mode), pages.size(), previewOutput(mode));
    ScratchFile scratch;
    ByteWriter out;
    const PagePreview preview{mode, rewrite, newLabel, scratch, out, report};
    for (const std::filesystem::path& page : pages) {
        preview.run(page);
    }
    // A summary on standard error comes after all that went to standard output.
    std::cout.flush();
    report.finish();
    std::cout.flush();
    return report.exitStatus();
}

} // namespace qb::cli
