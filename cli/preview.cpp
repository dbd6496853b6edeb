#include "cli/preview.h"

#include "cli/error_texts.h"
#include "cli/interrupt_signals.h"
#include "cli/page_diff.h"
#include "cli/scratch_file.h"

#include <iostream>
#include <ostream>
#include <string>

namespace qb::cli {

namespace {

// A preview's summary counts as a real run's does (clean's), a page that would not change
// counted apart.
std::string previewSummaryLine(const RunCounts& counts) {
    return pageCountsLine("would change", counts);
}

// --dry-run and --check exit with 1 when a page would change; --diff shows the change.
const RunSummary kListingSummary{previewSummaryLine, true, true};
const RunSummary kDiffSummary{previewSummaryLine, false, true};

// Tells one page that would change, as `mode` asks.
void showChange(PreviewMode mode, const std::filesystem::path& page, const PreviewedPage& previewed,
                const PageComparison& comparison, const ScratchFile& scratch,
                std::string_view newLabel, RunReport& report) {
    switch (mode) {
    case PreviewMode::dryRun: {
        std::ostream& out = report.data();
        out << page.string() << ": " << comparison.bytesBefore << " -> " << comparison.bytesAfter
            << " bytes";
        if (!previewed.alsoDeletes.empty()) {
            out << ", moves " << previewed.alsoDeletes.string() << " to the trash";
        }
        out << '\n';
        break;
    }
    case PreviewMode::diff:
        // diff writes to the same standard output: what is buffered goes first.
        report.data().flush();
        printPageDiff(page, scratch.descriptor(), newLabel);
        if (!previewed.alsoDeletes.empty()) {
            report.printLine(page.string() + ": moves " + previewed.alsoDeletes.string() +
                             " to the trash");
        }
        break;
    case PreviewMode::check:
        report.data() << page.string() << '\n';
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
            if (!comparison.changed) {
                report.pageUnchanged(page);
                return;
            }
            showChange(mode, page, previewed, comparison, scratch, newLabel, report);
            report.pageDone(page, comparison.bytesBefore, comparison.bytesAfter);
        } catch (const std::exception& e) {
            out.abandon();
            // A page whose diff a signal cut short is one the run did not get to.
            if (!interruptFlag().load()) {
                report.pageFailed(page, errorText(e, page));
            }
        }
    }
};

void previewPages(PreviewMode mode, const std::vector<std::filesystem::path>& pages,
                  const PageRewriter& rewrite, std::string_view newLabel, RunReport& report) {
    ScratchFile scratch;
    ByteWriter out;
    const PagePreview preview{mode, rewrite, newLabel, scratch, out, report};
    for (const std::filesystem::path& page : pages) {
        if (interruptFlag().load()) {
            break;
        }
        preview.run(page);
    }
}

} // namespace

const RunSummary& previewSummary(PreviewMode mode) {
    return mode == PreviewMode::diff ? kDiffSummary : kListingSummary;
}

ReportOutput previewOutput(PreviewMode mode, Verbosity verbosity) {
    ReportOutput output = reportOutput(verbosity);
    if (mode == PreviewMode::check) {
        output.summary = nullptr;
    }
    return output;
}

int runPreview(PreviewMode mode, Verbosity verbosity,
               const std::vector<std::filesystem::path>& pages, const PageRewriter& rewrite,
               std::string_view newLabel) {
    RunReport report(previewSummary(mode), pages.size(), previewOutput(mode, verbosity));
    try {
        previewPages(mode, pages, rewrite, newLabel, report);
    } catch (const std::exception& e) {
        report.runFailed(e); // no scratch file to be had
    }
    // The summary on standard error comes after all that went to standard output.
    report.data().flush();
    report.finish();
    return report.exitStatus();
}

} // namespace qb::cli
