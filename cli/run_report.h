#pragma once

#include "batch/page_outcome.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

namespace qb::cli {

// What a run has counted, for its summary.
struct RunCounts {
    std::size_t pages = 0;  // the pages the run was given
    std::size_t done = 0;   // the pages the command did (previewed: that would change)
    std::size_t failed = 0; // the pages it did not do, each named on a line of its own
    // Of the failed pages, those the command left as they were by its own rule (remove-ads:
    // the block is not in the page).
    std::size_t leftAsIs = 0;
    std::size_t filesDeleted = 0;  // remove-ads: the files the blocks named
    std::uint64_t bytesBefore = 0; // the sizes of the pages done
    std::uint64_t bytesAfter = 0;
};

// A subcommand's own part of its report: how its summary words the counts, and whether a page
// done fails the run too.
struct RunSummary {
    std::string (*line)(const RunCounts& counts); // the summary line, without its newline
    bool doneFails = false; // --check: a page that would change sets the exit status to 1
};

// Where a report writes.
struct ReportOutput {
    std::ostream* lines = &std::cerr;   // the notes and the page lines
    std::ostream* summary = &std::cerr; // the summary; none when null
    bool progress = false;              // a progress line on `lines`, for a terminal
};

// Whether standard error is a terminal, where a progress line may be drawn.
bool standardErrorIsTerminal();

// "1 page", "3 pages": a count and the word it counts.
std::string counted(std::size_t count, std::string_view one, std::string_view many);

// What every subcommand tells the user: the command's notes, a line per page that failed (and
// whatever lines of its own a run adds), a progress line that is cleared before each of them and
// before the summary, the summary in the subcommand's own wording, and the exit status: 0, or 1
// when a page failed or the run as a whole did.
class RunReport : public MessageSink {
  public:
    RunReport(const RunSummary& summary, std::size_t pageCount, ReportOutput output = {});

    void showMessage(std::string_view text) override;
    // Notices are printed in English, or left out where the page lines and the summary stand
    // for them.
    void showNotice(Notice notice, std::string_view text) override;
    // A page of a page command: done with its sizes, or failed (a folder among them).
    void pageFinished(const PageOutcome& outcome) override;

    // A page of a run that takes its pages itself.
    void pageDone(const std::filesystem::path& page, std::uint64_t bytesBefore = 0,
                  std::uint64_t bytesAfter = 0);
    void pageFailed(const std::filesystem::path& page, std::string_view reason);
    // A line of the run's own, a page's line for one.
    void printLine(std::string_view line);
    // What only the command knows of its pages: how many of the failed ones it left as they
    // were, and the files it deleted.
    void countLeftAsIs(std::size_t pages) noexcept { counts_.leftAsIs += pages; }
    void countFilesDeleted(std::size_t files) noexcept { counts_.filesDeleted += files; }
    // A failure of the run as a whole (the link report cannot be written, for one).
    void runFailed(const std::exception& error);
    // Ends the progress line and prints the summary.
    void finish();

    int exitStatus() const noexcept;
    const RunCounts& counts() const noexcept { return counts_; }

  private:
    void showProgress(const std::filesystem::path& page);
    void clearProgress();

    const RunSummary& summary_;
    ReportOutput output_;
    RunCounts counts_;
    bool progressShown_ = false;
    bool runFailed_ = false;
};

} // namespace qb::cli
