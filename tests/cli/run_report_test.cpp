// The report every subcommand shares: what it prints of each page and of the run, each
// subcommand's summary on its own stream, the exit status, and the progress line cleared before
// anything else is printed.
#include "adremover/ad_removal.h"
#include "cli/clean_command.h"
#include "cli/preview.h"
#include "cli/remove_ads_command.h"
#include "cli/restore_command.h"
#include "cli/run_report.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace qb::cli {
namespace {

// The sizes default to 0 for outcomes where a case expects no bytes from the page. The error is
// not set here; failedPage adds it on top.
PageOutcome reportedPage(const char* page, PageStatus status, std::uint64_t before = 0,
                         std::uint64_t after = 0) {
    PageOutcome outcome;
    outcome.page = page;
    outcome.status = status;
    outcome.bytesBefore = before;
    outcome.bytesAfter = after;
    return outcome;
}

// Both sizes stay 0, so a failed page adds nothing to the byte totals: in CleanWithFailures the
// expected 30 and 20 come from a.htm alone.
PageOutcome failedPage(const char* page, const std::exception_ptr& error) {
    PageOutcome outcome = reportedPage(page, PageStatus::failed);
    outcome.error = error;
    return outcome;
}

// Wraps the error without throwing it. Its text is what the page's line must end with:
// failure("boom") for /p/b.htm gives "/p/b.htm: boom".
std::exception_ptr failure(const char* what) {
    return std::make_exception_ptr(std::runtime_error(what));
}

// 0 stands for no signal, which leaves the exit status to what the pages did. The function must be
// noexcept, like the two below, because noexcept is part of the pointer type in ReportCase.
int notInterrupted() noexcept {
    return 0;
}
// SIGINT is 2, so cases with this function expect 128 + 2 = 130.
int interruptedBySigint() noexcept {
    return SIGINT;
}
// SIGTERM is 15, so the case with this function expects 128 + 15 = 143.
int interruptedBySigterm() noexcept {
    return SIGTERM;
}

// One row of the table: what the report is built with, the calls made on it, and the exact text
// and status that must come out. It is an aggregate filled by position, so the order of the fields
// is the order in the rows.
struct ReportCase {
    const char* name;
    // A reference, not a copy: the summary has to outlive every copy of the case that the test
    // framework keeps.
    const RunSummary& summary;
    // The number announced to the report before the run, not the number of calls run makes.
    // CleanInterrupted announces 4 and finishes 2, which gives "2 of 4 pages not done".
    std::size_t pages;
    // When false the report gets a null summary stream, so summaryLine has to be "".
    bool summaryShown;
    std::function<void(RunReport&)> run;
    const char* lines;       // the notes and page lines, exactly
    const char* summaryLine; // the summary stream, exactly
    int exitStatus;
    // The defaults let a row stop after its exit status. A row that names a signal must still
    // write out the verbosity, since the fields are filled by position.
    Verbosity verbosity = Verbosity::normal;
    int (*interruptedBy)() noexcept = notInterrupted;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of ReportCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ReportCase> reportCases() {
    return {
        {"CleanWithFailures", kCleanSummary, 3, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 30, 20));
             // This notice leaves no trace in the expected lines at normal verbosity.
             report.showNotice(Notice::operationDone, "done");
             // A skipped page carries no error, so the words of its line come from the status. It
             // counts as failed: with b.htm that makes "2 failed".
             report.pageFinished(reportedPage("/p/dir", PageStatus::skipped));
             report.pageFinished(failedPage("/p/b.htm", failure("boom")));
         },
         "/p/dir: is a folder, not a regular file\n/p/b.htm: boom\n",
         "cleaned 1 of 3 pages, 0 unchanged, 2 failed; 30 bytes before, 20 bytes after\n", 1},
        {"CleanEveryPage", kCleanSummary, 2, true,
         [](RunReport& report) {
             // The text passed is empty; the words of the expected line belong to the notice
             // itself.
             report.showNotice(Notice::connected, "");
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 30, 20));
             report.pageFinished(reportedPage("/p/b.htm", PageStatus::cleaned, 5, 5));
         },
         "connected to the internet: links are checked\n",
         "cleaned 2 of 2 pages, 0 unchanged, 0 failed; 35 bytes before, 25 bytes after\n", 0},
        {"CleanRunFailed", kCleanSummary, 1, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 3, 2));
             // A failure of the run as a whole belongs to no page: its line starts with the
             // program's name and the count stays "0 failed", but the exit status becomes 1
             // although the one page was cleaned.
             report.runFailed(std::runtime_error("the report is gone"));
         },
         "quillbrook-cli: the report is gone\n",
         "cleaned 1 of 1 page, 0 unchanged, 0 failed; 3 bytes before, 2 bytes after\n", 1},
        {"RemoveAdsWithoutTheBlock", kRemoveAdsSummary, 3, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/ad.htm", PageStatus::cleaned, 60, 11));
             report.pageFinished(
                 failedPage("/p/no.htm", std::make_exception_ptr(MissingMarker(true, "!--s--"))));
             report.pageFinished(failedPage("/p/gone.htm", failure("gone")));
             // Two pages were reported as failed, yet the summary must say "1 without the block, 1
             // failed". A page counted here is taken out of the failures, not added to them, and
             // the exit status is still 1.
             report.countLeftAsIs(1);
             report.countFilesDeleted(1);
         },
         "/p/no.htm: no start of the block: \"<!--s-->\" is not in the page; the page is left "
         "as it was\n/p/gone.htm: gone\n",
         "block removed from 1 page, 1 without the block, 1 failed; 1 file moved to the trash\n",
         1},
        {"RemoveAdsEveryPage", kRemoveAdsSummary, 2, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned));
             report.pageFinished(reportedPage("/p/b.htm", PageStatus::cleaned));
             // The number of files is told to the report apart from the pages. The three
             // remove-ads cases use 1, 2 and 0 to cover "1 file", "2 files" and "0 files".
             report.countFilesDeleted(2);
         },
         "",
         "block removed from 2 pages, 0 without the block, 0 failed; 2 files moved to the trash\n",
         0},
        {"Restore", kRestoreSummary, 2, true,
         [](RunReport& report) {
             report.pageDone("/p/a.htm");
             // Here the reason is passed as text instead of inside a PageOutcome; the line has the
             // same form, page, colon and reason.
             report.pageFailed("/p/b.htm", "not restored");
         },
         "/p/b.htm: not restored\n", "restored 1 page, 1 not restored\n", 1},
        {"DryRunFindsAChange", previewSummary(PreviewMode::dryRun), 2, true,
         [](RunReport& report) {
             report.pageDone("/p/a.htm", 10, 5);
             report.pageUnchanged("/p/b.htm");
         },
         "", "would change 1 of 2 pages, 1 unchanged, 0 failed; 10 bytes before, 5 bytes after\n",
         1},
        {"DryRunFindsNone", previewSummary(PreviewMode::dryRun), 1, true,
         [](RunReport& report) { report.pageUnchanged("/p/a.htm"); }, "",
         "would change 0 of 1 page, 1 unchanged, 0 failed; 0 bytes before, 0 bytes after\n", 0},
        {"DiffShowsAChange", previewSummary(PreviewMode::diff), 1, true,
         [](RunReport& report) { report.pageDone("/p/a.htm", 10, 5); }, "",
         "would change 1 of 1 page, 0 unchanged, 0 failed; 10 bytes before, 5 bytes after\n", 0},
        {"CheckFindsAChange", previewSummary(PreviewMode::check), 2, false,
         [](RunReport& report) { report.pageDone("/p/a.htm", 10, 5); }, "", "", 1},
        {"CheckFindsNone", previewSummary(PreviewMode::check), 1, false, [](RunReport&) {}, "", "",
         0},
        // A page a preview cannot show is told apart from a page that would change.
        {"CheckCannotReadAPage", previewSummary(PreviewMode::check), 2, false,
         [](RunReport& report) {
             // This change alone would give status 1, as in CheckFindsAChange; the failure after
             // it must raise the status to 3.
             report.pageDone("/p/a.htm", 10, 5);
             report.pageFailed("/p/b.htm", "cannot open");
         },
         "/p/b.htm: cannot open\n", "", 3},
        {"DiffCannotReadAPage", previewSummary(PreviewMode::diff), 1, true,
         [](RunReport& report) { report.pageFailed("/p/a.htm", "cannot open"); },
         "/p/a.htm: cannot open\n",
         "would change 0 of 1 page, 0 unchanged, 1 failed; 0 bytes before, 0 bytes after\n", 3},
        // Quiet: the failures only, a warning that links go unchecked among them.
        {"CleanQuiet", kCleanSummary, 2, true,
         [](RunReport& report) {
             // Of the two notices just the second may appear. The cleaned page and the note are
             // silent too, and the summary stays empty although its stream is passed, so it is the
             // verbosity that holds it back.
             report.showNotice(Notice::connected, "");
             report.showNotice(Notice::notConnected, "");
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 30, 20));
             report.pageFinished(failedPage("/p/b.htm", failure("boom")));
             report.printLine("a note");
         },
         "not connected to the internet: the links cannot be checked; leave out --check-links\n"
         "/p/b.htm: boom\n",
         "", 1, Verbosity::quiet},
        // Verbose: a line per page, in each subcommand's words.
        {"CleanVerbose", kCleanSummary, 3, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 30, 20));
             report.pageFinished(reportedPage("/p/b.htm", PageStatus::unchanged, 7, 7));
             report.pageFinished(failedPage("/p/c.htm", failure("boom")));
         },
         "/p/a.htm: cleaned, 30 -> 20 bytes\n/p/b.htm: unchanged\n/p/c.htm: boom\n",
         "cleaned 1 of 3 pages, 1 unchanged, 1 failed; 30 bytes before, 20 bytes after\n", 1,
         Verbosity::verbose},
        {"RemoveAdsVerbose", kRemoveAdsSummary, 1, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/ad.htm", PageStatus::cleaned, 60, 11));
         },
         "/p/ad.htm: block removed, 60 -> 11 bytes\n",
         "block removed from 1 page, 0 without the block, 0 failed; 0 files moved to the trash\n",
         0, Verbosity::verbose},
        // restore prints its line per page itself, naming the backup put back.
        {"RestoreVerbose", kRestoreSummary, 1, true,
         [](RunReport& report) { report.pageDone("/p/a.htm"); }, "",
         "restored 1 page, 0 not restored\n", 0, Verbosity::verbose},
        // A preview's data names the pages that would change; -v adds those that would not.
        {"DryRunVerbose", previewSummary(PreviewMode::dryRun), 2, true,
         [](RunReport& report) {
             report.pageDone("/p/a.htm", 10, 5);
             report.pageUnchanged("/p/b.htm");
         },
         "/p/b.htm: unchanged\n",
         "would change 1 of 2 pages, 1 unchanged, 0 failed; 10 bytes before, 5 bytes after\n", 1,
         Verbosity::verbose},
        // A page a real run leaves untouched counts as unchanged, its size in neither total, as
        // a preview counts it.
        {"CleanLeavesAPageUnchanged", kCleanSummary, 2, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 10, 5));
             report.pageFinished(reportedPage("/p/b.htm", PageStatus::unchanged, 7, 7));
         },
         "", "cleaned 1 of 2 pages, 1 unchanged, 0 failed; 10 bytes before, 5 bytes after\n", 0},
        // A signal: the pages not done are counted before the summary, even when quiet, and the
        // status is 128 + the signal's number, whatever the pages did.
        {"CleanInterrupted", kCleanSummary, 4, true,
         [](RunReport& report) {
             report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 10, 5));
             // A failed page counts as done: 1 cleaned and 1 failed of 4 leave 2. The failure
             // alone would give status 1, which the signal's 130 replaces.
             report.pageFinished(failedPage("/p/b.htm", failure("boom")));
         },
         "/p/b.htm: boom\ninterrupted by SIGINT: 2 of 4 pages not done\n",
         "cleaned 1 of 4 pages, 0 unchanged, 1 failed; 10 bytes before, 5 bytes after\n", 130,
         Verbosity::normal, interruptedBySigint},
        {"RestoreInterruptedQuiet", kRestoreSummary, 3, true,
         [](RunReport& report) { report.pageDone("/p/a.htm"); },
         "interrupted by SIGTERM: 2 of 3 pages not done\n", "", 143, Verbosity::quiet,
         interruptedBySigterm},
        {"DryRunInterrupted", previewSummary(PreviewMode::dryRun), 2, true,
         [](RunReport& report) { report.pageDone("/p/a.htm", 10, 5); },
         "interrupted by SIGINT: 1 of 2 pages not done\n",
         "would change 1 of 2 pages, 0 unchanged, 0 failed; 10 bytes before, 5 bytes after\n", 130,
         Verbosity::normal, interruptedBySigint},
    };
}

class RunReportCase : public ::testing::TestWithParam<ReportCase> {};

// Builds a report on string streams, one per kind of output, plays the case's calls on it,
// finishes it and compares everything exactly, so a line sent to the wrong stream fails the test.
TEST_P(RunReportCase, PrintsItsLinesAndSummaryAndGivesTheExitStatus) {
    const ReportCase& c = GetParam();
    std::ostringstream lines;
    std::ostringstream summary;
    std::ostringstream data;
    // Progress is off, which keeps the redraw sequences out of the compared lines.
    ReportOutput output{&lines, c.summaryShown ? &summary : nullptr, false, c.verbosity, &data};
    output.interruptedBy = c.interruptedBy;
    RunReport report(c.summary, c.pages, output);
    c.run(report);
    // The summary and the line about an interruption are expected from this call, so the streams
    // are read after it.
    report.finish();
    EXPECT_EQ(lines.str(), c.lines);
    EXPECT_EQ(summary.str(), c.summaryLine);
    EXPECT_EQ(report.exitStatus(), c.exitStatus);
    // No case asks for the data stream, so anything in it would be the report writing there by
    // itself, which would spoil a preview's output.
    EXPECT_EQ(data.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Subcommands, RunReportCase, ::testing::ValuesIn(reportCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& entry) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters and digits.
                             return std::string(entry.param.name);
                         });

// On a terminal each page redraws the progress line once the run has lasted long enough; a note,
// a failed page's line, data and the summary each start by clearing it, so none of them is
// printed after a page's name.
TEST(RunReportProgress, IsClearedBeforeEveryLine) {
    // Lines, summary and data share one stream, so the string shows the order in which they reach
    // the terminal.
    std::ostringstream err;
    // A delay of 0 makes the first finished page draw the progress line at once, so the test does
    // not depend on timing.
    RunReport report(kCleanSummary, 3,
                     {&err, &err, true, Verbosity::normal, &err, std::chrono::milliseconds(0)});
    report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 4, 3));
    report.showNotice(Notice::connected, "");
    // The notice before has already cleared the progress line and nothing was drawn since, so this
    // line is expected without a second clearing. The redraw for 2 of 3 follows it.
    report.pageFinished(failedPage("/p/b.htm", failure("boom")));
    report.pageFinished(reportedPage("/p/sub/c.htm", PageStatus::cleaned, 2, 1));
    report.finish();
    // "\r" goes back to the start of the line and "\x1b[K" erases to its end. The progress line
    // shows the file name without its folder, so /p/sub/c.htm appears as c.htm. The totals are 4 +
    // 2 = 6 and 3 + 1 = 4.
    EXPECT_EQ(err.str(), "\r\x1b[K[1/3] a.htm"
                         "\r\x1b[Kconnected to the internet: links are checked\n"
                         "/p/b.htm: boom\n"
                         "\r\x1b[K[2/3] b.htm"
                         "\r\x1b[K[3/3] c.htm"
                         "\r\x1b[Kcleaned 2 of 3 pages, 0 unchanged, 1 failed; 6 bytes before, 4 "
                         "bytes after\n");
}

TEST(RunReportProgress, IsClearedBeforeData) {
    std::ostringstream err;
    // The summary stream is null, yet finish must still clear the last progress line; that is the
    // sequence that ends the expected text.
    RunReport report(previewSummary(PreviewMode::check), 2,
                     {&err, nullptr, true, Verbosity::normal, &err, std::chrono::milliseconds(0)});
    report.pageUnchanged("/p/a.htm");
    // Asking for the stream clears the progress line before the caller writes. The caller ends its
    // own line, so the next redraw starts on an empty one.
    report.data() << "/p/b.htm\n";
    report.pageDone("/p/b.htm", 2, 1);
    report.finish();
    EXPECT_EQ(err.str(), "\r\x1b[K[1/2] a.htm\r\x1b[K/p/b.htm\n\r\x1b[K[2/2] b.htm\r\x1b[K");
}

// A run shorter than the delay draws no progress line; a quiet run asks for none.
TEST(RunReportProgress, IsNotDrawnEarlyNorWhenQuiet) {
    std::ostringstream err;
    // With a delay of an hour no progress line is drawn, so the summary must come without a
    // clearing sequence in front of it.
    RunReport report(kCleanSummary, 1,
                     {&err, &err, true, Verbosity::normal, &err, std::chrono::hours(1)});
    report.pageFinished(reportedPage("/p/a.htm", PageStatus::cleaned, 4, 3));
    report.finish();
    EXPECT_EQ(err.str(),
              "cleaned 1 of 1 page, 0 unchanged, 0 failed; 4 bytes before, 3 bytes after\n");
    EXPECT_FALSE(reportOutput(Verbosity::quiet).progress);
}

} // namespace
} // namespace qb::cli
