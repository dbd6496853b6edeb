#include "cli/clean_command.h"

#include "cleaning/cleaning_command.h"
#include "cli/preview.h"
#include "cli/run_report.h"
#include "net/network_link_prober.h"
#include "pageio/byte_writer.h"

#include <iostream>
#include <unistd.h>

namespace qb::cli {

namespace {

// Pages whose new text is flushed to the disk together: one flush per group, not per page. The
// batch makes groups smaller where the process may open few files.
constexpr std::size_t kFlushGroupSize = 256;

std::uint64_t sizeOf(const std::filesystem::path& page) {
    std::error_code error;
    const auto size = std::filesystem::file_size(page, error);
    return error ? 0 : size;
}

void cleanToStdout(CleaningCommand& command, const std::filesystem::path& page, RunReport& report) {
    PageOutcome outcome;
    outcome.page = page;
    try {
        outcome.bytesBefore = sizeOf(page);
        ByteWriter out;
        out.attach(STDOUT_FILENO, "standard output");
        command.cleanInto(page, out);
        out.close();
        outcome.bytesAfter = out.bytesWritten();
        outcome.status = PageStatus::cleaned;
    } catch (const std::exception& e) {
        outcome.status = PageStatus::failed;
        outcome.error = e.what();
    }
    report.pageFinished(outcome);
}

// Cleans each page as a real run would, page after page with the same command so that the
// style override records carry over, and shows what would change. No link report: the
// preview options exclude --check-links.
int previewClean(const CleanRequest& request) {
    CleaningCommand command(request.options, CommandSetup{});
    return runPreview(
        request.preview, request.pages,
        [&command](const std::filesystem::path& page, ByteWriter& out) {
            command.cleanInto(page, out);
            return PreviewedPage{};
        },
        "cleaned");
}

} // namespace

int runClean(const CleanRequest& request) {
    if (request.preview != PreviewMode::none) {
        return previewClean(request);
    }
    NetworkLinkProber prober;
    RunReport report(std::cerr, request.pages.size(), ::isatty(STDERR_FILENO) == 1);
    CommandSetup setup;
    setup.reportPath = request.reportPath;
    setup.messages = &report;
    setup.prober = &prober;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    setup.batch.flushGroupSize = kFlushGroupSize;
    setup.batch.flushWhileRewriting = true;
    try {
        CleaningCommand command(request.options, setup);
        if (request.toStdout) {
            cleanToStdout(command, request.pages.front(), report);
        } else {
            command.run(request.pages);
        }
    } catch (const std::exception& e) {
        report.runFailed(e.what());
    }
    report.finish();
    return report.anyFailed() ? 1 : 0;
}

} // namespace qb::cli
