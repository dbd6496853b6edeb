#include "cli/clean_command.h"

#include "cleaning/cleaning_command.h"
#include "cli/interrupt_signals.h"
#include "cli/preview.h"
#include "cli/run_report.h"
#include "cli/scratch_file.h"
#include "net/network_link_prober.h"
#include "pageio/byte_writer.h"
#include "pageio/page_replace.h"

#include <functional>
#include <string>
#include <unistd.h>

namespace qb::cli {

namespace {

// Pages whose new text is flushed to the disk together: one flush per group, not per page. The
// batch makes groups smaller where the process may open few files.
constexpr std::size_t kFlushGroupSize = 256;

constexpr const char* kStandardInput = "standard input";

// Cleans one page to standard output: `clean` writes it into the writer and returns its size
// before. The new text goes to a scratch file first and to standard output only once it is
// complete, so that a page refused part way (a UTF-16 page's byte-order mark is written at once)
// writes nothing there.
void cleanToStdout(const std::filesystem::path& page,
                   const std::function<std::uint64_t(ByteWriter&)>& clean, RunReport& report) {
    PageOutcome outcome;
    outcome.page = page;
    try {
        ScratchFile scratch;
        ByteWriter text;
        text.attach(scratch.descriptor(), scratch.name());
        outcome.bytesBefore = clean(text);
        text.close();
        outcome.bytesAfter = text.bytesWritten();
        ByteWriter out;
        out.attach(STDOUT_FILENO, "standard output");
        scratch.copyTo(out);
        out.close();
        outcome.status = PageStatus::cleaned;
    } catch (const std::exception&) {
        outcome.status = PageStatus::failed;
        outcome.error = std::current_exception();
    }
    report.pageFinished(outcome);
}

void cleanPageToStdout(CleaningCommand& command, const std::filesystem::path& page,
                       RunReport& report) {
    cleanToStdout(
        page, [&](ByteWriter& out) { return command.cleanInto(page, out); }, report);
}

// Standard input stands for a page of the current folder: its relative links lead from there.
void cleanStdinToStdout(CleaningCommand& command, RunReport& report) {
    const std::filesystem::path name = kStandardInput;
    cleanToStdout(
        name,
        [&](ByteWriter& out) {
            return command.cleanStreamInto(STDIN_FILENO, name, std::filesystem::current_path(),
                                           out);
        },
        report);
}

// Cleans each page as a real run would, page after page with the same command so that the
// style override records carry over, and shows what would change. No link report: the
// preview options exclude --check-links.
int previewClean(const CleanRequest& request) {
    CleaningCommand command(request.options, CommandSetup{});
    return runPreview(
        request.preview, request.verbosity, request.pages,
        [&command, &request](const std::filesystem::path& page, ByteWriter& out) {
            requireSelectedReplaceable(page, request.backups);
            command.cleanInto(page, out);
            return PreviewedPage{};
        },
        "cleaned");
}

// A real run's summary: a page already clean is left untouched and counted apart.
std::string cleanSummaryLine(const RunCounts& counts) {
    return pageCountsLine("cleaned", counts);
}

std::string cleanedPageLine(const std::filesystem::path& page, std::uint64_t bytesBefore,
                            std::uint64_t bytesAfter) {
    return page.string() + ": cleaned, " + std::to_string(bytesBefore) + " -> " +
           std::to_string(bytesAfter) + " bytes";
}

} // namespace

const RunSummary kCleanSummary{cleanSummaryLine, false, false, cleanedPageLine};

int runClean(const CleanRequest& request) {
    if (request.preview != PreviewMode::none) {
        return previewClean(request);
    }
    NetworkLinkProber prober;
    const std::size_t pageCount = request.fromStdin ? 1 : request.pages.size();
    RunReport report(kCleanSummary, pageCount, reportOutput(request.verbosity));
    CommandSetup setup;
    setup.reportPath = request.reportPath;
    setup.messages = &report;
    setup.prober = &prober;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    setup.batch.flushGroupSize = kFlushGroupSize;
    setup.batch.flushWhileRewriting = true;
    setup.batch.jobs = request.jobs;
    setup.batch.stop = &interruptFlag();
    setup.batch.backups = request.backups;
    try {
        CleaningCommand command(request.options, setup);
        if (request.fromStdin) {
            cleanStdinToStdout(command, report);
        } else if (request.toStdout) {
            cleanPageToStdout(command, request.pages.front(), report);
        } else {
            command.run(request.pages);
        }
    } catch (const std::exception& e) {
        report.runFailed(e);
    }
    report.finish();
    return report.exitStatus();
}

} // namespace qb::cli
