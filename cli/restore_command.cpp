#include "cli/restore_command.h"

#include "cli/error_texts.h"
#include "cli/interrupt_signals.h"
#include "cli/page_diff.h"
#include "pageio/file_error.h"
#include "pageio/page_restore.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::cli {

namespace {

// Pages whose backups are flushed to the disk, renamed, and whose folders are flushed, together:
// a few flushes per group, not two per page.
constexpr std::size_t kFlushGroupSize = 256;

std::string restoreSummaryLine(const RunCounts& counts) {
    return "restored " + counted(counts.done, "page", "pages") + ", " +
           std::to_string(counts.failed) + " not restored";
}

std::string restoredPageLine(const std::filesystem::path& page,
                             const std::filesystem::path& backup) {
    return pageLine(page, "restored from " + backup.filename().string());
}

std::string previewSummaryLine(const RunCounts& counts) {
    return "would restore " + std::to_string(counts.done) + " of " +
           counted(counts.pages, "page", "pages") + ", " + std::to_string(counts.failed) +
           " not restored; " + std::to_string(counts.bytesBefore) + " bytes before, " +
           std::to_string(counts.bytesAfter) + " bytes after";
}

// --dry-run exits with 1 when a page would be restored; --diff shows what restoring undoes.
const RunSummary kDryRunSummary{previewSummaryLine, true, true};
const RunSummary kDiffSummary{previewSummaryLine, false, true};

// The size of the page now; a page that is gone has none.
std::uint64_t sizeNow(const std::filesystem::path& page) {
    struct stat status {};
    if (::stat(page.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return 0;
        }
        throw FileError::fromErrno(FileAction::open, page);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

// Diffs the page as it is against the backup that would replace it.
void printRestoreDiff(const std::filesystem::path& page, const PlannedRestore& plan) {
    const int backup = ::open(plan.backup.c_str(), O_RDONLY | O_CLOEXEC);
    if (backup < 0) {
        throw FileError::fromErrno(FileAction::open, plan.backup);
    }
    try {
        printPageDiff(page, backup, "restored");
    } catch (...) {
        ::close(backup);
        throw;
    }
    ::close(backup);
}

// Tells what restoring `page` would do, as `mode` asks, and changes nothing.
void previewPage(PreviewMode mode, const std::filesystem::path& page, RunReport& report) {
    const PlannedRestore plan = planRestore(page);
    const std::uint64_t before = sizeNow(plan.page);
    const auto after = static_cast<std::uint64_t>(plan.backupStatus.st_size);
    if (mode == PreviewMode::dryRun) {
        report.data() << page.string() << ": " << before << " -> " << after << " bytes\n";
    } else {
        // diff writes to the same standard output: what is buffered goes first.
        report.data().flush();
        printRestoreDiff(page, plan);
    }
    report.pageDone(page, before, after);
}

int previewRestore(const RestoreRequest& request) {
    const RunSummary& summary =
        request.preview == PreviewMode::dryRun ? kDryRunSummary : kDiffSummary;
    RunReport report(summary, request.pages.size(), reportOutput(request.verbosity));
    for (const std::filesystem::path& page : request.pages) {
        if (interruptFlag().load()) {
            break;
        }
        try {
            previewPage(request.preview, page, report);
        } catch (const std::exception& error) {
            // A page whose diff a signal cut short is one the run did not get to.
            if (!interruptFlag().load()) {
                report.pageFailed(page, errorText(error, page));
            }
        }
    }
    report.data().flush();
    report.finish();
    return report.exitStatus();
}

} // namespace

// The line per page restored names its backup, which the report does not know: it is printed here.
const RunSummary kRestoreSummary{restoreSummaryLine, false, false};

int runRestore(const RestoreRequest& request) {
    if (request.preview != PreviewMode::none) {
        return previewRestore(request);
    }
    RunReport report(kRestoreSummary, request.pages.size(), reportOutput(request.verbosity));
    try {
        restoreBackups(
            request.pages, kFlushGroupSize,
            [&report, &request](const std::filesystem::path& page,
                                const std::filesystem::path& backup,
                                const std::exception_ptr& error) {
                if (error != nullptr) {
                    report.pageFailed(page, errorText(error, page));
                    return;
                }
                if (request.verbosity == Verbosity::verbose) {
                    report.printLine(restoredPageLine(page, backup));
                }
                report.pageDone(page);
            },
            &interruptFlag());
    } catch (const std::exception& error) {
        report.runFailed(error);
    }
    report.finish();
    return report.exitStatus();
}

} // namespace qb::cli
