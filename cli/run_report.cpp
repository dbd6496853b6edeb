#include "cli/run_report.h"

#include "cli/error_texts.h"

#include <unistd.h>

namespace qb::cli {

namespace {

constexpr std::string_view kClearLine = "\r\x1b[K";

} // namespace

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

RunReport::RunReport(const RunSummary& summary, std::size_t pageCount, ReportOutput output)
    : summary_(summary), output_(output) {
    counts_.pages = pageCount;
}

void RunReport::showMessage(std::string_view text) {
    printLine(text);
}

void RunReport::showNotice(Notice notice, std::string_view text) {
    (void)text;
    if (const std::string_view english = noticeText(notice); !english.empty()) {
        printLine(english);
    }
}

void RunReport::pageFinished(const PageOutcome& outcome) {
    switch (outcome.status) {
    case PageStatus::cleaned:
        pageDone(outcome.page, outcome.bytesBefore, outcome.bytesAfter);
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
    showProgress(page);
}

void RunReport::pageFailed(const std::filesystem::path& page, std::string_view reason) {
    ++counts_.failed;
    printLine(pageLine(page, reason));
    showProgress(page);
}

void RunReport::printLine(std::string_view line) {
    clearProgress();
    *output_.lines << line << '\n';
    output_.lines->flush();
}

void RunReport::runFailed(const std::exception& error) {
    runFailed_ = true;
    printLine(runFailureLine(error));
}

void RunReport::finish() {
    clearProgress();
    if (output_.summary != nullptr) {
        *output_.summary << summary_.line(counts_) << '\n';
        output_.summary->flush();
    }
}

int RunReport::exitStatus() const noexcept {
    const bool failed =
        counts_.failed > 0 || runFailed_ || (summary_.doneFails && counts_.done > 0);
    return failed ? 1 : 0;
}

void RunReport::showProgress(const std::filesystem::path& page) {
    if (!output_.progress) {
        return;
    }
    *output_.lines << kClearLine << '[' << counts_.done + counts_.failed << '/' << counts_.pages
                   << "] " << page.filename().string();
    output_.lines->flush();
    progressShown_ = true;
}

void RunReport::clearProgress() {
    if (progressShown_) {
        *output_.lines << kClearLine;
        progressShown_ = false;
    }
}

} // namespace qb::cli
