/*
 * Prints a run's messages and failures as whole lines while keeping a progress line at the bottom
 * of the terminal. Every whole line goes through printLine, which wipes the progress line first;
 * pageFinished draws it again once the page has been dealt with. The counters gathered there are
 * printed by finish, which comes last.
 */
#include "cli/run_report.h"

#include "cli/error_texts.h"

#include <string>

namespace qb::cli {

namespace {

// Returns to the start of the line, then erases to its end with the terminal's escape sequence.
constexpr std::string_view kClearLine = "\r\x1b[K";

std::string pagesWord(std::size_t count) {
    return count == 1 ? " page" : " pages";
}

} // namespace

RunReport::RunReport(std::ostream& err, std::size_t pageCount, bool showProgress)
    : err_(err), pageCount_(pageCount), progressEnabled_(showProgress) {}

void RunReport::showMessage(std::string_view text) {
    printLine(text);
}

void RunReport::showNotice(Notice notice, std::string_view text) {
    (void)text;
    // The per-page completion note is what the progress line and the summary stand for.
    if (const std::string_view english = noticeText(notice); !english.empty()) {
        printLine(english);
    }
}

void RunReport::pageFinished(const PageOutcome& outcome) {
    // Counts failed and skipped pages too, so the progress reaches the page count even when some
    // pages were not cleaned.
    ++finished_;
    switch (outcome.status) {
    case PageStatus::cleaned:
        ++cleaned_;
        bytesBefore_ += outcome.bytesBefore;
        bytesAfter_ += outcome.bytesAfter;
        break;
    case PageStatus::skipped:
        // The command skips folders; named on a command line, a folder is a mistake.
        pageFailed(outcome.page, "is a folder, not a regular file");
        break;
    case PageStatus::failed:
        pageFailed(outcome.page, errorText(outcome.error, outcome.page));
        break;
    }
    showProgress(outcome.page);
}

void RunReport::runFailed(const std::exception& error) {
    // Kept apart from failed_, so the summary's count stays one of pages while anyFailed() still
    // reports the run as failed.
    runFailed_ = true;
    printLine(runFailureLine(error));
}

void RunReport::finish() {
    clearProgress();
    err_ << "cleaned " << cleaned_ << pagesWord(cleaned_) << ", " << failed_ << " failed; "
         << bytesBefore_ << " bytes before, " << bytesAfter_ << " bytes after\n";
    err_.flush();
}

void RunReport::pageFailed(const std::filesystem::path& page, std::string_view reason) {
    ++failed_;
    printLine(pageLine(page, reason));
}

void RunReport::printLine(std::string_view line) {
    clearProgress();
    err_ << line << '\n';
    err_.flush();
}

void RunReport::showProgress(const std::filesystem::path& page) {
    if (!progressEnabled_) {
        return;
    }
    // Erasing first keeps the tail of a longer previous name from showing behind a shorter one.
    err_ << kClearLine << '[' << finished_ << '/' << pageCount_ << "] " << page.filename().string();
    err_.flush();
    progressShown_ = true;
}

void RunReport::clearProgress() {
    // Without a progress line on screen nothing is written, so output that shows no progress gets
    // no escape sequences.
    if (progressShown_) {
        err_ << kClearLine;
        progressShown_ = false;
    }
}

} // namespace qb::cli
