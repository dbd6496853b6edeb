// Folders on the command line: with -r a folder stands for the pages under it, chosen by the
// mask and the excludes and taken in byte order of their names, at the folder's place among the
// pages named directly.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Cleaning changes it, and it has no link, so that its link report holds only its heading.
constexpr std::string_view kPage = "<p   class=x>text</p>";
constexpr std::string_view kCleanedPage = "<p>text</p>";

// The pages the link report names, in its order, as paths below `root` (or as they stand when
// outside it). Each heading is an empty line, eleven spaces, the page's path and " :".
std::string reportedPages(const fs::path& report, const fs::path& root) {
    std::istringstream lines(readFile(report));
    const std::string indent(11, ' ');
    std::string line;
    std::string pages;
    while (std::getline(lines, line)) {
        if (!line.starts_with(indent) || !line.ends_with(" :\r")) {
            continue;
        }
        const fs::path page = line.substr(indent.size(), line.size() - indent.size() - 3);
        const fs::path below = page.lexically_relative(root);
        if (!pages.empty()) {
            pages += ' ';
        }
        pages += (below.empty() || below.native().starts_with("..") ? page : below).native();
    }
    return pages;
}

// The pages that one `clean --check-links` over `arguments` took, in order, below `root` (by
// default the folder it runs in).
std::string cleanedPages(const TempDir& dir, std::vector<std::string> arguments,
                         const fs::path& root = {}) {
    arguments.insert(arguments.begin(), {"clean", "--check-links", "--report", "links.txt"});
    const ProcessResult result = runIn(dir, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return reportedPages(dir / "links.txt", root.empty() ? dir.path() : root);
}

void writeIn(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    writeFile(file, text);
}

void writePages(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        writeIn(folder / name, kPage);
    }
}

// Sub-folders come at their names' places among the files, "B" before "a" (byte order), and a
// folder's pages at the folder's place among the pages named directly.
TEST(FolderSelection, PagesComeInByteOrderAtTheFolderPlace) {
    TempDir dir;
    writePages(dir.path(), {"x.htm", "w.htm", "site/b.htm", "site/a.htm", "site/B.htm",
                            "site/a/z.htm", "site/a/y.php", "site/c/d/e.php", "site/a-b.htm"});
    EXPECT_EQ(cleanedPages(dir, {"x.htm", "-r", "site", "w.htm"}),
              "x.htm site/B.htm site/a/y.php site/a/z.htm site/a-b.htm site/a.htm site/b.htm "
              "site/c/d/e.php w.htm");
    EXPECT_EQ(readFile(dir / "site/c/d/e.php"), kCleanedPage);
    EXPECT_EQ(readFile(dir / "site/c/d/e.php~"), kPage);
}

// The records of style override removal see the pages in that order: the same walk twice gives
// the same pages.
TEST(FolderSelection, TheOrderIsTheSameWhateverOrderTheFilesWereMadeIn) {
    TempDir first;
    TempDir second;
    writePages(first / "site", {"a.htm", "b/c.htm", "d.htm"});
    writePages(second / "site", {"d.htm", "b/c.htm", "a.htm"});
    EXPECT_EQ(cleanedPages(first, {"-r", "site"}), cleanedPages(second, {"-r", "site"}));
}

// A page selected twice, named twice, named and found in a folder, or through a link, is
// cleaned once, at its first place; a hard link is a page of its own.
TEST(FolderSelection, APageSelectedTwiceIsTakenOnce) {
    TempDir dir;
    writePages(dir.path(), {"a.htm", "site/b.htm", "site/c.htm"});
    fs::create_symlink("a.htm", dir / "link.htm");
    fs::create_hard_link(dir / "site/b.htm", dir / "hard.htm");
    const ProcessResult result =
        runIn(dir, {"clean", "--check-links", "--report", "links.txt", "site/c.htm", "-r", "site",
                    "a.htm", "hard.htm", "site/../a.htm", "link.htm", "a.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(reportedPages(dir / "links.txt", dir.path()), "site/c.htm site/b.htm a.htm hard.htm");
    EXPECT_EQ(readFile(dir / "hard.htm"), kCleanedPage);
    EXPECT_NE(result.err.find("cleaned 4 of 4 pages, 0 unchanged, 0 failed"), std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(dir / "site/b.htm~"), kPage);
}

struct MaskCase {
    const char* name;
    std::vector<std::string> options;
    const char* pages; // those taken, below the folder
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderMasks : public ::testing::TestWithParam<MaskCase> {};

// By default a walk takes pages (*.htm, *.html, *.shtml, *.xhtml, *.php), not text files nor
// what an editor or a compressor makes of a page (*.html.orig, *.htmx). A backup (NAME~) and a
// temporary file of the replacement (QB!__...) are never taken, whatever the mask; the mask is
// matched without regard to case, the excludes with it.
TEST_P(FolderMasks, TakeThePagesTheyMatch) {
    TempDir dir;
    writePages(dir / "site", {".hidden.htm", "a.php", "b.HTM", "c.html", "c.html.orig", "c.shtml",
                              "c.xhtml", "d.txt", "e.doc", "f.htm~", "QB!__g.htm", "QB!__1_g.htm~",
                              "h.htmx", "sub/k.htm", "sub/deeper/m.txt", "k.htm/n.htm"});
    std::vector<std::string> arguments = GetParam().options;
    arguments.insert(arguments.end(), {"-r", "site"});
    EXPECT_EQ(cleanedPages(dir, arguments, dir / "site"), GetParam().pages);
    // A page not taken is left as it was, and no backup of it is made.
    EXPECT_EQ(readFile(dir / "site/f.htm~"), kPage);
    EXPECT_EQ(readFile(dir / "site/QB!__g.htm"), kPage);
    EXPECT_FALSE(fs::exists(dir / "site/f.htm~~"));
}

INSTANTIATE_TEST_SUITE_P(
    Clean, FolderMasks,
    ::testing::Values(
        MaskCase{
            "Default", {}, ".hidden.htm a.php b.HTM c.html c.shtml c.xhtml k.htm/n.htm sub/k.htm"},
        MaskCase{"TheDesktopProgramsMask",
                 {"--mask", "*.php;*.htm*;*.txt"},
                 ".hidden.htm a.php b.HTM c.html c.html.orig d.txt h.htmx k.htm/n.htm "
                 "sub/deeper/m.txt sub/k.htm"},
        MaskCase{"OwnMask", {"--mask", "*.doc"}, "e.doc"},
        MaskCase{"MaskOfSeveralGlobsInAnyCase",
                 {"--mask", "*.HTM;;?.tx[st]"},
                 ".hidden.htm b.HTM d.txt k.htm/n.htm sub/deeper/m.txt sub/k.htm"},
        MaskCase{"EverythingButBackupsAndTemporaryFiles",
                 {"--mask", "*"},
                 ".hidden.htm a.php b.HTM c.html c.html.orig c.shtml c.xhtml d.txt e.doc h.htmx "
                 "k.htm/n.htm sub/deeper/m.txt sub/k.htm"},
        MaskCase{"ExcludeByName",
                 {"--exclude", "*.php", "--exclude", "*.txt"},
                 ".hidden.htm b.HTM c.html c.shtml c.xhtml k.htm/n.htm sub/k.htm"},
        MaskCase{
            "ExcludeIsCaseSensitive", {"--exclude", "*.htm"}, "a.php b.HTM c.html c.shtml c.xhtml"},
        MaskCase{"ExcludeAFolder",
                 {"--exclude", "sub"},
                 ".hidden.htm a.php b.HTM c.html c.shtml c.xhtml k.htm/n.htm"},
        MaskCase{"ExcludeByPathBelowTheFolder",
                 {"--exclude", "sub/*"},
                 ".hidden.htm a.php b.HTM c.html c.shtml c.xhtml k.htm/n.htm"},
        MaskCase{"StarDoesNotCrossASlash",
                 {"--mask", "*", "--exclude", "s*.txt", "--exclude", "*/k.htm"},
                 ".hidden.htm a.php b.HTM c.html c.html.orig c.shtml c.xhtml d.txt e.doc h.htmx "
                 "k.htm/n.htm sub/deeper/m.txt"},
        MaskCase{"SlashMeansFoldersOnly",
                 {"--exclude", "k.htm/"},
                 ".hidden.htm a.php b.HTM c.html c.shtml c.xhtml sub/k.htm"},
        MaskCase{"HiddenNames",
                 {"--exclude", ".*"},
                 "a.php b.HTM c.html c.shtml c.xhtml k.htm/n.htm sub/k.htm"}),
    [](const auto& param) { return std::string(param.param.name); });

// Links met in a walk are not followed, to folders or to pages; a link named directly still
// stands for its page, and a link to a folder named with -r is walked.
TEST(FolderSelection, LinksInAFolderAreNotFollowed) {
    TempDir dir;
    writePages(dir.path(), {"elsewhere/a.htm", "elsewhere/b.htm", "site/own.htm"});
    fs::create_directory_symlink("../elsewhere", dir / "site/linked-folder");
    fs::create_symlink("../elsewhere/a.htm", dir / "site/linked-page.htm");
    fs::create_directory_symlink("elsewhere", dir / "folder-link");

    EXPECT_EQ(cleanedPages(dir, {"-r", "site"}), "site/own.htm");
    EXPECT_EQ(readFile(dir / "elsewhere/a.htm"), kPage);
    EXPECT_EQ(listFolder(dir / "elsewhere"), "a.htm b.htm");

    EXPECT_EQ(cleanedPages(dir, {"site/linked-page.htm"}), "site/linked-page.htm");
    EXPECT_EQ(readFile(dir / "elsewhere/a.htm"), kCleanedPage);
    EXPECT_TRUE(fs::is_symlink(dir / "site/linked-page.htm"));

    EXPECT_EQ(cleanedPages(dir, {"-r", "folder-link"}), "folder-link/a.htm folder-link/b.htm");
    EXPECT_EQ(readFile(dir / "elsewhere/b.htm"), kCleanedPage);
}

// restore -r takes the pages of the mask under the folder that have a backup (by default the pages
// clean -r takes, not text files); one without a backup is no failure there, but a page named
// directly without one still is.
TEST(FolderSelection, RestoreTakesThePagesThatHaveABackup) {
    TempDir dir;
    writeIn(dir / "site/a.htm", "cleaned a");
    writeIn(dir / "site/a.htm~", "original a");
    writeIn(dir / "site/b.htm", "never cleaned");
    writeIn(dir / "site/sub/c.htm", "cleaned c");
    writeIn(dir / "site/sub/c.htm~", "original c");
    markAsBackup(dir / "site/a.htm~");
    markAsBackup(dir / "site/sub/c.htm~");
    writeIn(dir / "site/d.doc", "cleaned d");
    writeIn(dir / "site/d.doc~", "original d");
    writeIn(dir / "site/e.txt", "a text file");
    writeIn(dir / "site/e.txt~", "an editor's backup of it");
    writeIn(dir / "site/gone.htm~", "a backup whose page is gone");

    const ProcessResult result = runIn(dir, {"restore", "-r", "site"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("restored 2 pages, 0 not restored"), std::string::npos) << result.err;
    EXPECT_EQ(readFile(dir / "site/a.htm"), "original a");
    EXPECT_EQ(readFile(dir / "site/sub/c.htm"), "original c");
    EXPECT_EQ(readFile(dir / "site/b.htm"), "never cleaned");
    EXPECT_EQ(readFile(dir / "site/d.doc"), "cleaned d");
    EXPECT_EQ(readFile(dir / "site/e.txt"), "a text file");
    EXPECT_EQ(listFolder(dir / "site"), "a.htm b.htm d.doc d.doc~ e.txt e.txt~ gone.htm~ sub");
    EXPECT_EQ(listFolder(dir / "site/sub"), "c.htm");

    writeIn(dir / "site/a.htm~", "original a again");
    markAsBackup(dir / "site/a.htm~");
    writeFile(dir / "x.htm", "no backup");
    const ProcessResult named = runIn(dir, {"restore", "-r", "site", "x.htm"});
    EXPECT_EQ(named.exitCode, 1) << named.err;
    EXPECT_NE(named.err.find((dir / "x.htm").string() + ": "), std::string::npos) << named.err;
    EXPECT_EQ(readFile(dir / "site/a.htm"), "original a again");
    EXPECT_EQ(readFile(dir / "x.htm"), "no backup");
}

// The link report may lie among the pages when the mask does not take its name: a second run in
// the same folder finds the same pages, and the report is replaced, never cleaned.
TEST(FolderSelection, TheLinkReportIsNeverAPageOfTheRun) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--report", "Ссылки.txt"}, {"--report", "links.log"}}) {
        SCOPED_TRACE(options.back());
        TempDir dir;
        writePages(dir.path(), {"a.htm"});
        const fs::path report = dir / options.back();
        std::vector<std::string> arguments{"clean", "-r", "--check-links"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(".");
        for (int run = 0; run < 2; ++run) {
            const ProcessResult result = runIn(dir, arguments);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(reportedPages(report, dir.path()), "a.htm");
        }
        EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ " + options.back());
        EXPECT_EQ(readFile(dir / "a.htm~"), kPage);
    }
}

TEST(FolderSelection, RemoveAdsWalksFoldersToo) {
    TempDir dir;
    const std::string page = "<p>a<!-- ADV BEGIN -->ad<!-- ADV END -->!</p>";
    writeIn(dir / "site/a.htm", page);
    writeIn(dir / "site/sub/b.php", page);
    writeIn(dir / "site/skip/c.htm", page);
    const ProcessResult result = runIn(dir, {"remove-ads", "-r", "--exclude", "skip", "site"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "site/a.htm"), "<p>a!</p>");
    EXPECT_EQ(readFile(dir / "site/sub/b.php"), "<p>a!</p>");
    EXPECT_EQ(readFile(dir / "site/skip/c.htm"), page);
}

// A backup named as a page is refused with its own line (exit 1) and left as it is, with
// nothing made beside it; the page named with it is still cleaned.
TEST(FolderSelection, ABackupNamedAsAPageIsRefused) {
    const std::string backupLine = "a.htm~: left as it is: a backup (its name ends in \"~\")";
    for (const char* command : {"clean", "remove-ads"}) {
        SCOPED_TRACE(command);
        TempDir dir;
        const std::string page = "<p><span>b</span><!-- ADV BEGIN -->ad<!-- ADV END --></p>";
        writeBackup(dir / "a.htm~", kPage);
        writeFile(dir / "b.htm", page);
        const ProcessResult result = runIn(dir, {command, "a.htm~", "b.htm"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(backupLine), std::string::npos) << result.err;
        EXPECT_EQ(readFile(dir / "a.htm~"), kPage);
        EXPECT_EQ(readFile(dir / "b.htm~"), page);
        EXPECT_EQ(listFolder(dir.path()), "a.htm~ b.htm b.htm~");
    }
}

// A folder that cannot be read ends the command before any page is touched.
TEST(FolderSelection, AnUnreadableFolderTouchesNothing) {
    TempDir dir;
    writePages(dir.path(), {"site/a.htm", "site/closed/b.htm", "site/z.htm"});
    ProcessOptions options;
    options.workingDir = dir.path();
    if (::geteuid() == 0) {
        // Root reads every folder: run as "nobody", who may pass through the test's folder.
        ::chmod(dir.path().c_str(), 0755);
        options.uid = 65534;
        options.gid = 65534;
    }
    ::chmod((dir / "site/closed").c_str(), 0);
    const ProcessResult result = runCli({"clean", "-r", "site"}, options);
    ::chmod((dir / "site/closed").c_str(), 0755);
    if (options.uid && result.exitCode == 126 && result.err.empty()) {
        GTEST_SKIP() << "cannot run the program as uid 65534 here";
    }
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find((dir / "site/closed").string() + ": cannot read the folder"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(dir / "site/a.htm"), kPage);
    EXPECT_EQ(listFolder(dir / "site"), "a.htm closed z.htm");
}

class SelectionUsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// The command line is refused as a whole, exit 2, before any page is touched.
TEST_P(SelectionUsageErrors, ExitWithTwoAndTouchNothing) {
    TempDir dir;
    writePages(dir.path(), {"a.htm", "site/b.htm"});
    writeBackup(dir / "site/b.htm~", "old");
    ProcessOptions options;
    options.workingDir = dir.path();
    options.input = std::string(kPage);
    const ProcessResult result = runCli(GetParam(), options);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(dir / "a.htm"), kPage);
    EXPECT_EQ(readFile(dir / "site/b.htm"), kPage);
    EXPECT_EQ(listFolder(dir.path()), "a.htm site");
    EXPECT_EQ(listFolder(dir / "site"), "b.htm b.htm~");
}

INSTANTIATE_TEST_SUITE_P(
    All, SelectionUsageErrors,
    ::testing::Values(
        std::vector<std::string>{"clean", "--mask", "*.htm", "site"},
        std::vector<std::string>{"clean", "--exclude", "b.htm", "site"},
        std::vector<std::string>{"clean", "-r", "--mask", ";", "site"},
        std::vector<std::string>{"clean", "-r", "--mask", "", "site"},
        std::vector<std::string>{"clean", "-r", "--exclude"},
        std::vector<std::string>{"clean", "-r", "--stdout", "site"},
        std::vector<std::string>{"clean", "-", "a.htm"},
        std::vector<std::string>{"clean", "a.htm", "-"},
        std::vector<std::string>{"clean", "-r", "-"}, std::vector<std::string>{"clean", "-", "-"},
        std::vector<std::string>{"remove-ads", "--mask", "*.htm", "site"},
        std::vector<std::string>{"restore", "--exclude", "x", "site"},
        // A report is never written over a page: one of the run, named or found by the walk, a
        // name the pages' mask takes, or under a folder walked a name the run's mask takes.
        std::vector<std::string>{"links", "-r", "--output", "site/b.htm", "site"},
        std::vector<std::string>{"links", "--output", "./a.htm", "a.htm"},
        std::vector<std::string>{"links", "--output", "new.html", "a.htm"},
        std::vector<std::string>{"clean", "-r", "--check-links", "--report", "site/b.htm", "site"},
        std::vector<std::string>{"clean", "--check-links", "--report", "x.php", "a.htm"},
        std::vector<std::string>{"clean", "-r", "--mask", "*", "--check-links", "."},
        std::vector<std::string>{"restore", "-r", "--mask", ";;", "site"}));

} // namespace
} // namespace qb::test
