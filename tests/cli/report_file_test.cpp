// The files the link reports go to: never a page, and an earlier report replaced only by a
// complete new one.
#include "cli_helpers.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Pages whose report is longer than each of them: a heading per page, with its whole path.
void writeManyPages(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < 40; ++i) {
        writeFile(folder / ("page" + std::to_string(i) + ".htm"), "<a href=\"#x\">x</a>");
    }
}

// A page named by itself is a page of the run whatever the mask says, and a report through a
// link is judged by the file the link leads to: the command is refused (exit 2) with nothing
// written, the page behind the link included.
TEST(ReportFile, APageOfTheRunIsNeverTheReport) {
    TempDir dir;
    writeFile(dir / "notes.txt", "<a href=\"gone.htm\">x</a>");
    writeFile(dir / "page.htm", "<a  href=\"gone.htm\">x</a>");
    fs::create_symlink("page.htm", dir / "report.log");
    fs::create_symlink("notes.txt", dir / "notes.log");
    const std::string listing = backdatedListing(dir.path());
    const std::vector<std::vector<std::string>> runs = {
        {"links", "--output", "notes.txt", "notes.txt"},
        {"links", "--output", "notes.log", "notes.txt"},
        {"links", "--output", "report.log", "notes.txt"},
        {"clean", "--check-links", "--report", "notes.log", "notes.txt"},
        {"clean", "--check-links", "--report", "report.log", "notes.txt"},
    };
    for (const std::vector<std::string>& run : runs) {
        const std::string& output = run[run.size() - 2];
        SCOPED_TRACE(run.front() + " " + output);
        const ProcessResult result = runIn(dir, run);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(output == "report.log" ? "is named like a page"
                                                         : "is a page of this run"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(treeListing(dir.path()), listing);
    }
}

// A report that cannot be written whole (here past the largest file the run may write) leaves
// the earlier one as it was, and no scratch file beside it; one written whole replaces it, also
// through a link, which stays a link.
TEST(ReportFile, AnEarlierReportIsReplacedOnlyByACompleteOne) {
    const std::vector<std::vector<std::string>> commands = {
        {"links", "-r", "--output", "report.log", "site"},
        {"clean", "-r", "--check-links", "--report", "report.log", "site"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        TempDir dir;
        writeManyPages(dir / "site");
        fs::create_directory(dir / "reports");
        writeFile(dir / "reports/links.log", "the earlier report");
        fs::create_symlink("reports/links.log", dir / "report.log");

        ProcessOptions limited;
        limited.fileSizeLimit = 1024;
        const ProcessResult failed = runIn(dir, command, limited);
        EXPECT_EQ(failed.exitCode, 1) << failed.err;
        EXPECT_NE(failed.err.find("File too large"), std::string::npos) << failed.err;
        EXPECT_EQ(readFile(dir / "reports/links.log"), "the earlier report");
        EXPECT_EQ(listFolder(dir / "reports"), "links.log");
        EXPECT_FALSE(hasTemporaryFile(dir.path()));

        const ProcessResult written = runIn(dir, command);
        EXPECT_NE(written.exitCode, 2) << written.err;
        EXPECT_TRUE(fs::is_symlink(dir / "report.log"));
        EXPECT_NE(readFile(dir / "reports/links.log").find("page39.htm"), std::string::npos);
        EXPECT_EQ(listFolder(dir / "reports"), "links.log");
    }
}

} // namespace
} // namespace qb::test
