#pragma once

#include "batch/page_outcome.h"
#include "cli/interrupt_signals.h"
#include "cli/verbosity_arguments.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

namespace qb::cli {

// The exit statuses of a run (a wrong command line is 2, before any run).
inline constexpr int kExitDone = 0;        // every page done; a preview: nothing would change
inline constexpr int kExitFailed = 1;      // some page failed, or the run as a whole did
inline constexpr int kExitWouldChange = 1; // --check, --dry-run: some page would change
// A preview: some page could not be read, or a real run would fail on it. Comes before 1.
inline constexpr int kExitCannotPreview = 3;
// A run stopped by a signal (SIGINT 130, SIGTERM 143) exits with 128 + its number, before all.
inline constexpr int kExitSignalBase = 128;

// What a run has counted, for its summary.
struct RunCounts {
    std::size_t pages = 0;     // the pages the run was given
    std::size_t done = 0;      // the pages the command did (previewed: that would change)
    std::size_t unchanged = 0; // the pages it left as they were, having nothing to change
    std::size_t failed = 0;    // the pages it did not do, each named on a line of its own
    // Of the failed pages, those the command left as they were by its own rule (remove-ads:
    // the block is not in the page).
    std::size_t leftAsIs = 0;
    std::size_t filesDeleted = 0;  // remove-ads: the files the blocks named, moved to the trash
    std::size_t links = 0;         // links: the links checked
    std::size_t broken = 0;        // links: the broken ones among them
    std::uint64_t bytesBefore = 0; // the sizes of the pages done
    std::uint64_t bytesAfter = 0;
};

// A subcommand's own part of its report: how its summary words the counts, how a preview's exit
// status goes, and the line that -v prints for each page done.
struct RunSummary {
    std::string (*line)(const RunCounts& counts); // the summary line, without its newline
    bool doneFails = false; // --check, --dry-run: a page that would change sets the status to 1
    bool previews = false;  // a failed page sets the exit status to 3, not 1
    // "PAGE: cleaned, 1234 -> 1000 bytes", without its newline; none for a preview, whose data
    // names those pages.
    std::string (*pageLine)(const std::filesystem::path& page, std::uint64_t bytesBefore,
                            std::uint64_t bytesAfter) = nullptr;
};

// Where a report writes.
struct ReportOutput {
    std::ostream* lines = &std::cerr;   // the notes and the page lines
    std::ostream* summary = &std::cerr; // the summary; none when null
    bool progress = false;              // a progress line on `lines`, for a terminal
    Verbosity verbosity = Verbosity::normal;
    std::ostream* data = &std::cout; // a preview's lists of pages and its diffs
    // How long a run goes before its progress line is drawn: a short run draws none.
    std::chrono::milliseconds progressAfter{1000};
    // The signal that stopped the run, or 0 (see InterruptSignals).
    int (*interruptedBy)() noexcept = interruptSignal;
};

// Whether standard error is a terminal, where a progress line may be drawn.
bool standardErrorIsTerminal();

// Where a run told as `verbosity` asks reports: standard error, with a progress line when it is
// a terminal and the run is not quiet.
ReportOutput reportOutput(Verbosity verbosity);

// "1 page", "3 pages": a count and the word it counts.
std::string counted(std::size_t count, std::string_view one, std::string_view many);

// The summary of a page run that may leave pages as they were: "VERB D of N pages, U unchanged,
// F failed; B bytes before, A bytes after" (clean's and the previews').
std::string pageCountsLine(std::string_view verb, const RunCounts& counts);

// What every subcommand tells the user: the command's notes, a line per page that failed (and
// whatever lines of its own a run adds), with -v a line per page, a progress line that is cleared
// before each of them, before data and before the summary, the summary in the subcommand's own
// wording, and the exit status: 0, or 1 when a page failed or the run as a whole did (a preview:
// 3, or 1 for --check and --dry-run when a page would change). A run stopped by a signal says so
// before its summary, with the pages it did not get to, and exits with 128 + the signal's number.
// Quiet, only the failures and the interruption are told.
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
    void pageUnchanged(const std::filesystem::path& page);
    void pageFailed(const std::filesystem::path& page, std::string_view reason);
    // A note of the run's own about a page, left out when quiet.
    void printLine(std::string_view line);
    // Where a preview's data goes, the progress line cleared first.
    std::ostream& data();
    // What only the command knows of its pages: how many of the failed ones it left as they
    // were, and the files it moved to the trash.
    void countLeftAsIs(std::size_t pages) noexcept { counts_.leftAsIs += pages; }
    void countFilesDeleted(std::size_t files) noexcept { counts_.filesDeleted += files; }
    // A run that reads its pages side by side and tells them once it is over: the pages done,
    // without a line each, and the links it checked and found broken.
    void countDone(std::size_t pages) noexcept { counts_.done += pages; }
    void countLinks(std::size_t links, std::size_t broken) noexcept {
        counts_.links += links;
        counts_.broken += broken;
    }
    // The progress line of such a run while it goes: `told` of its pages, none named.
    void showProgress(std::size_t told);
    // A failure of the run as a whole (the link report cannot be written, for one).
    void runFailed(const std::exception& error);
    // Ends the progress line, tells an interruption and prints the summary.
    void finish();

    int exitStatus() const noexcept;
    const RunCounts& counts() const noexcept { return counts_; }

  private:
    void printError(std::string_view line);
    // After each page: the progress line, and the tests' hold (holdForTest).
    void pageTold(const std::filesystem::path& page);
    void showProgress(const std::filesystem::path& page);
    void drawProgress(std::size_t told, std::string_view name);
    void clearProgress();

    const RunSummary& summary_;
    ReportOutput output_;
    RunCounts counts_;
    std::chrono::steady_clock::time_point start_;
    bool progressShown_ = false;
    bool runFailed_ = false;
    int interruptedBy_ = 0;
};

} // namespace qb::cli
