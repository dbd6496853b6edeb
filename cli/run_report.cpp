/*
 * Counts what becomes of the pages of a run, writes the lines about them and works out the exit
 * status. The page methods add to shared counts, print what the verbosity lets through and then
 * redraw the progress line. Error lines, notes and data clear that line before they are written.
 * finish() has to come after the last page and before exitStatus(), since it reads the stopping
 * signal as well as printing the summary.
 */
#include "cli/run_report.h"

#include "cli/error_texts.h"

#include <algorithm>
#include <unistd.h>

namespace qb::cli {

namespace {

// Goes back to the first column and erases to the end of the line, so a shorter progress line
// leaves no remains of a longer one.
constexpr std::string_view kClearLine = "\r\x1b[K";

} // namespace

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

ReportOutput reportOutput(Verbosity verbosity) {
    return {.progress = verbosity != Verbosity::quiet && standardErrorIsTerminal(),
            .verbosity = verbosity};
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string pageCountsLine(std::string_view verb, const RunCounts& counts) {
    return std::string(verb) + " " + std::to_string(counts.done) + " of " +
           counted(counts.pages, "page", "pages") + ", " + std::to_string(counts.unchanged) +
           " unchanged, " + std::to_string(counts.failed) + " failed; " +
           std::to_string(counts.bytesBefore) + " bytes before, " +
           std::to_string(counts.bytesAfter) + " bytes after";
}

// The summary is kept by reference and has to outlive the report; the clock for the progress delay
// starts here.
RunReport::RunReport(const RunSummary& summary, std::size_t pageCount, ReportOutput output)
    : summary_(summary), output_(output), start_(std::chrono::steady_clock::now()) {
    counts_.pages = pageCount;
}

void RunReport::showMessage(std::string_view text) {
    printLine(text);
}

void RunReport::showNotice(Notice notice, std::string_view text) {
    (void)text;
    const std::string_view english = noticeText(notice);
    if (english.empty()) {
        return;
    }
    // Links asked to be checked that cannot be are a warning even to a quiet run.
    if (notice == Notice::notConnected) {
        printError(english);
    } else {
        printLine(english);
    }
}

void RunReport::pageFinished(const PageOutcome& outcome) {
    switch (outcome.status) {
    case PageStatus::cleaned:
        pageDone(outcome.page, outcome.bytesBefore, outcome.bytesAfter);
        break;
    case PageStatus::unchanged:
        pageUnchanged(outcome.page);
        break;
    case PageStatus::skipped:
        // The commands skip folders; named on a command line, a folder is a mistake.
        pageFailed(outcome.page, "is a folder, not a regular file");
        break;
    case PageStatus::failed:
        pageFailed(outcome.page, errorText(outcome.error, outcome.page));
        break;
    }
}

void RunReport::pageDone(const std::filesystem::path& page, std::uint64_t bytesBefore,
                         std::uint64_t bytesAfter) {
    ++counts_.done;
    counts_.bytesBefore += bytesBefore;
    counts_.bytesAfter += bytesAfter;
    if (output_.verbosity == Verbosity::verbose && summary_.pageLine != nullptr) {
        printLine(summary_.pageLine(page, bytesBefore, bytesAfter));
    }
    pageTold(page);
}

void RunReport::pageUnchanged(const std::filesystem::path& page) {
    ++counts_.unchanged;
    if (output_.verbosity == Verbosity::verbose) {
        printLine(pageLine(page, "unchanged"));
    }
    pageTold(page);
}

void RunReport::pageFailed(const std::filesystem::path& page, std::string_view reason) {
    ++counts_.failed;
    // printError() does not look at the verbosity, so a quiet run names its failed pages too.
    printError(pageLine(page, reason));
    pageTold(page);
}

void RunReport::printLine(std::string_view line) {
    if (output_.verbosity != Verbosity::quiet) {
        printError(line);
    }
}

std::ostream& RunReport::data() {
    // The erasing is flushed before the caller writes data; left in a buffer, it could wipe that
    // data on a terminal both streams share.
    clearProgress();
    output_.lines->flush();
    return *output_.data;
}

void RunReport::runFailed(const std::exception& error) {
    runFailed_ = true;
    printError(runFailureLine(error));
}

void RunReport::finish() {
    clearProgress();
    // Kept for exitStatus(), which before this call sees 0 and takes the run as not interrupted.
    interruptedBy_ = output_.interruptedBy != nullptr ? output_.interruptedBy() : 0;
    if (interruptedBy_ != 0) {
        const std::size_t told = counts_.done + counts_.unchanged + counts_.failed;
        // The counts are unsigned: with 3 of 10 pages told, 7 are not done, and min() makes 12
        // told of 10 come out as 0 instead of wrapping round.
        printError("interrupted by " + signalName(interruptedBy_) + ": " +
                   std::to_string(counts_.pages - std::min(told, counts_.pages)) + " of " +
                   counted(counts_.pages, "page", "pages") + " not done");
    }
    output_.lines->flush();
    if (output_.summary != nullptr && output_.verbosity != Verbosity::quiet) {
        *output_.summary << summary_.line(counts_) << '\n';
        output_.summary->flush();
    }
}

int RunReport::exitStatus() const noexcept {
    // The first case that fits wins: SIGINT (2) gives 128 + 2 = 130 even when pages failed, and a
    // failed page outranks one that would change.
    if (interruptedBy_ != 0) {
        return kExitSignalBase + interruptedBy_;
    }
    if (counts_.failed > 0 || runFailed_) {
        return summary_.previews ? kExitCannotPreview : kExitFailed;
    }
    return summary_.doneFails && counts_.done > 0 ? kExitWouldChange : kExitDone;
}

void RunReport::printError(std::string_view line) {
    // Data written before the line comes before it where both streams go to one place.
    output_.data->flush();
    clearProgress();
    *output_.lines << line << '\n';
    output_.lines->flush();
}

void RunReport::pageTold(const std::filesystem::path& page) {
    showProgress(page);
    holdForTest(counts_.done + counts_.unchanged + counts_.failed);
}

void RunReport::showProgress(const std::filesystem::path& page) {
    drawProgress(counts_.done + counts_.unchanged + counts_.failed, page.filename().string());
}

void RunReport::showProgress(std::size_t told) {
    drawProgress(told, {});
}

// "[3/10] a.htm", or "[3/10]" without a name.
void RunReport::drawProgress(std::size_t told, std::string_view name) {
    // With the default delay of 1000 ms, a page told 400 ms into the run draws nothing.
    if (!output_.progress || std::chrono::steady_clock::now() - start_ < output_.progressAfter) {
        return;
    }
    *output_.lines << kClearLine << '[' << told << '/' << counts_.pages << ']';
    if (!name.empty()) {
        *output_.lines << ' ' << name;
    }
    // The progress line ends without a newline, so it is flushed here to be seen at once.
    output_.lines->flush();
    progressShown_ = true;
}

void RunReport::clearProgress() {
    // Writes nothing when no progress line is up, which keeps escape codes out of output that
    // never had one. The flush is left to the callers.
    if (progressShown_) {
        *output_.lines << kClearLine;
        progressShown_ = false;
    }
}

} // namespace qb::cli
