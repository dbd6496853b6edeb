#include "cli/restore_command.h"

#include "cli/error_texts.h"
#include "pageio/page_restore.h"

#include <exception>
#include <string>

namespace qb::cli {

namespace {

std::string restoreSummaryLine(const RunCounts& counts) {
    return "restored " + counted(counts.done, "page", "pages") + ", " +
           std::to_string(counts.failed) + " not restored";
}

} // namespace

const RunSummary kRestoreSummary{restoreSummaryLine};

int runRestore(const RestoreRequest& request) {
    RunReport report(kRestoreSummary, request.pages.size());
    for (const std::filesystem::path& page : request.pages) {
        try {
            restoreBackup(page);
        } catch (const std::exception& error) {
            report.pageFailed(page, errorText(error, page));
            continue;
        }
        report.printLine(pageLine(page, "restored from " + page.filename().string() + "~"));
        report.pageDone(page);
    }
    report.finish();
    return report.exitStatus();
}

} // namespace qb::cli
