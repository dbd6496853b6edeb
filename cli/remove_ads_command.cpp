#include "cli/remove_ads_command.h"

#include "adremover/ad_removal.h"
#include "cli/interrupt_signals.h"
#include "cli/preview.h"
#include "pageio/page_replace.h"

#include <string>

namespace qb::cli {

namespace {

// Pages whose new text is flushed to the disk together: one flush per group, not per page.
constexpr std::size_t kFlushGroupSize = 64;

std::string removeAdsSummaryLine(const RunCounts& counts) {
    return "block removed from " + counted(counts.done, "page", "pages") + ", " +
           std::to_string(counts.leftAsIs) + " without the block, " +
           std::to_string(counts.failed - counts.leftAsIs) + " failed; " +
           counted(counts.filesDeleted, "file", "files") + " moved to the trash";
}

// What only the command's outcomes tell: the pages without the block and the files moved to the
// trash.
void countOutcomes(const std::vector<RemovalOutcome>& outcomes, RunReport& report) {
    for (const RemovalOutcome& outcome : outcomes) {
        if (outcome.status == RemovalStatus::blockNotFound) {
            report.countLeftAsIs(1);
        }
        if (!outcome.deletedFile.empty()) {
            report.countFilesDeleted(1);
        }
    }
}

// Cuts the block out of each page as a real run would and shows what would change, the file the
// block names that a run would move to the trash included; no file is moved. A page without the
// block would be left as it is, which is a failure of the run.
int previewRemoveAds(const RemoveAdsRequest& request) {
    AdRemoval command(request.markers, RemovalSetup{});
    return runPreview(
        request.preview, request.verbosity, request.pages,
        [&command, &request](const std::filesystem::path& page, ByteWriter& out) {
            requireSelectedReplaceable(page, request.backups);
            const RemovalOutcome outcome = command.cutInto(page, out, request.pages);
            if (outcome.status != RemovalStatus::removed) {
                return PreviewedPage{outcome.error, {}};
            }
            return PreviewedPage{{}, outcome.fileToDelete};
        },
        "block removed");
}

std::string cutPageLine(const std::filesystem::path& page, std::uint64_t bytesBefore,
                        std::uint64_t bytesAfter) {
    return page.string() + ": block removed, " + std::to_string(bytesBefore) + " -> " +
           std::to_string(bytesAfter) + " bytes";
}

} // namespace

const RunSummary kRemoveAdsSummary{removeAdsSummaryLine, false, false, cutPageLine};

int runRemoveAds(const RemoveAdsRequest& request) {
    if (request.preview != PreviewMode::none) {
        return previewRemoveAds(request);
    }
    RunReport report(kRemoveAdsSummary, request.pages.size(), reportOutput(request.verbosity));
    RemovalSetup setup;
    setup.messages = &report;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    setup.batch.flushGroupSize = kFlushGroupSize;
    setup.batch.stop = &interruptFlag();
    setup.batch.backups = request.backups;
    AdRemoval command(request.markers, setup);
    countOutcomes(command.run(request.pages), report);
    report.finish();
    return report.exitStatus();
}

} // namespace qb::cli
