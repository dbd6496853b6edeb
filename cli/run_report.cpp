#include "cli/run_report.h"

#include "cleaning/messages.h"

#include <string>

namespace qb::cli {

namespace {

constexpr std::string_view kClearLine = "\r\x1b[K";

std::string pagesWord(std::size_t count) {
    return count == 1 ? " page" : " pages";
}

} // namespace

RunReport::RunReport(std::ostream& err, std::size_t pageCount, bool showProgress)
    : err_(err), pageCount_(pageCount), progressEnabled_(showProgress) {}

void RunReport::showMessage(std::string_view text) {
    // The per-page completion note is what the progress line and the summary stand for.
    if (text != kOperationDoneMessage) {
        printLine(text);
    }
}

void RunReport::pageFinished(const PageOutcome& outcome) {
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
        pageFailed(outcome.page, outcome.error);
        break;
    }
    showProgress(outcome.page);
}

void RunReport::runFailed(std::string_view reason) {
    runFailed_ = true;
    printLine("quillbrook-cli: " + std::string(reason));
}

void RunReport::finish() {
    clearProgress();
    err_ << "cleaned " << cleaned_ << pagesWord(cleaned_) << ", " << failed_ << " failed; "
         << bytesBefore_ << " bytes before, " << bytesAfter_ << " bytes after\n";
    err_.flush();
}

void RunReport::pageFailed(const std::filesystem::path& page, std::string_view reason) {
    ++failed_;
    printLine(page.string() + ": " + std::string(reason));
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
    err_ << kClearLine << '[' << finished_ << '/' << pageCount_ << "] " << page.filename().string();
    err_.flush();
    progressShown_ = true;
}

void RunReport::clearProgress() {
    if (progressShown_) {
        err_ << kClearLine;
        progressShown_ = false;
    }
}

} // namespace qb::cli
