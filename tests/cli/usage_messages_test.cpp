// Command lines that are wrong as a whole: each is refused with exit status 2 and a message on
// standard error that says what is wrong, before any file is touched.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <map>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// A command line and the text its refusal must contain. The text is only searched for, so it may
// start in the middle of a path: "/site: is a folder" leaves out the temporary folder before it.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message; // part of standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

// Every entry below `folder` (links as links) with what it holds.
std::map<std::string, std::string> snapshotOf(const fs::path& folder) {
    // Sorted by name, so two snapshots compare equal whatever order the folder is walked in.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).native();
        // Asked before is_regular_file, which follows links: link.htm would otherwise be recorded
        // with the text of a.htm, and a link replaced by a copy of that file would go unnoticed.
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).native();
        } else if (entry.is_regular_file()) {
            entries[name] = readFile(entry.path());
        } else {
            entries[name] = "folder";
        }
    }
    return entries;
}

class UsageMessages : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageMessages, SayWhatIsWrongAndTouchNothing) {
    TempDir dir;
    // The block gives remove-ads something to take out, so a run that went ahead would show in the
    // snapshot.
    writeFile(dir / "a.htm", "<p   class=x>a</p><!-- ADV BEGIN -->ad<!-- ADV END -->");
    fs::create_directory(dir / "site");
    writeFile(dir / "site/b.htm", "<p  >b</p>");
    // Differs from the page, so a restore that went ahead would show too.
    writeBackup(dir / "site/b.htm~", "<p>old b</p>");
    // TheLinkReportNamedAsAPage gives no --report and is still refused over this name, which is
    // the report's default.
    writeFile(dir / "Ссылки.txt", "an earlier link report\r\n");
    // The target is relative to the link's own folder, so writing through link.htm would land in
    // a.htm.
    fs::create_symlink("a.htm", dir / "link.htm");
    const auto before = snapshotOf(dir.path());

    ProcessOptions options;
    // The cases name their pages relatively, so the program has to start in this folder.
    options.workingDir = dir.path();
    const ProcessResult result = runCli(GetParam().arguments, options);
    // 2 keeps a wrong command line apart from a page that failed, which gives 1.
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Compares names as well as contents, so a newly created report, such as r.txt or new.html,
    // fails the case too.
    EXPECT_EQ(snapshotOf(dir.path()), before);
}

// Several cases name a good page beside the bad argument, as in `clean a.htm site`, so the whole
// line has to be judged before the first page is written. 0 and 1025 lie just outside the range of
// --jobs. "site/../a.htm" and link.htm both lead to a.htm, so comparing the names as typed would
// not find the clash.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageMessages,
    ::testing::Values(
        UsageCase{
            "UnknownSubcommand",
            {"clena", "a.htm"},
            "unknown subcommand 'clena'; the subcommands are: clean, remove-ads, restore, links"},
        UsageCase{
            "NoSubcommand", {}, "a subcommand is required: clean, remove-ads, restore, links"},
        UsageCase{"JobsNotANumber", {"clean", "--jobs", "abc", "a.htm"}, "--jobs: takes a number"},
        UsageCase{"JobsZero", {"clean", "--jobs", "0", "a.htm"}, "from 1 to 1024, not \"0\""},
        UsageCase{"JobsTooMany", {"clean", "--jobs=1025", "a.htm"}, "from 1 to 1024, not \"1025\""},
        UsageCase{"ReportWithoutCheckLinks",
                  {"clean", "--report", "r.txt", "a.htm"},
                  "--report requires --check-links"},
        UsageCase{"EmptyStartMarker",
                  {"remove-ads", "--start", "", "a.htm"},
                  "--start: the text may not be empty"},
        UsageCase{"EmptyEndMarker",
                  {"remove-ads", "--end", "", "a.htm"},
                  "--end: the text may not be empty"},
        UsageCase{"CleanAFolderWithoutRecursive",
                  {"clean", "a.htm", "site"},
                  "/site: is a folder: use -r to take the pages under it"},
        UsageCase{"PreviewAFolderWithoutRecursive",
                  {"clean", "--check", "a.htm", "site"},
                  "/site: is a folder: use -r to take the pages under it"},
        UsageCase{"RemoveAdsAFolderWithoutRecursive",
                  {"remove-ads", "site", "a.htm"},
                  "/site: is a folder: use -r to take the pages under it"},
        UsageCase{"RestoreAFolderWithoutRecursive",
                  {"restore", "site/b.htm", "site"},
                  "/site: is a folder: use -r to take the pages under it"},
        UsageCase{"TheLinkReportNamedAsAPage",
                  {"clean", "--check-links", "a.htm", "Ссылки.txt"},
                  "Ссылки.txt: is a page of this run, which --report would write over"},
        UsageCase{"TheLinkReportByAnotherName",
                  {"clean", "--check-links", "--report", "site/../a.htm", "a.htm"},
                  "a.htm: is a page of this run, which --report would write over"},
        UsageCase{"TheLinkReportThroughALink",
                  {"clean", "--check-links", "--report", "link.htm", "-r", "site", "a.htm"},
                  "a.htm: is a page of this run, which --report would write over"},
        UsageCase{"TheLinkReportNamedLikeAPage",
                  {"links", "--output", "new.html", "a.htm"},
                  "new.html: is named like a page (the mask \"*.htm;*.html;*.shtml;*.xhtml;*.php\" "
                  "takes it): give --output a FILE of another name"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qb::test
