// quillbrook-cli clean and remove-ads with --dry-run, --diff and --check: they tell what a real run
// would change, exactly, and leave every file, folder and time stamp as it was.
#include "cli_helpers.h"
#include "support/wide_text.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace qb::test {
namespace {

using Pages = std::vector<std::pair<std::string, std::string>>; // name in the folder, bytes

// With style overrides removed, a class dominant only across a.htm and b.htm decides b.htm's
// sheet; c.htm is in Windows-1251 and already has a backup; d.htm would not change.
const Pages& sitePages() {
    static const Pages pages = {
        {"a.htm", "<p class=A>1</p><p class=A>2</p><p class=A>3</p>"},
        {"b.htm", "<style>\r\np.A {margin: 0;}\r\np.B {margin: 1px;}\r\n</style><p class=B>x</p>"},
        {"c.htm", "<p   class=x>\xcf\xf0\xe8\xe2\xe5\xf2</p>\r\n<div  >\xdf\xff</div>\n"},
        {"d.htm", "no markup here, \xe4\xe0\r\n"},
        {"sub/e.htm", "<html>\r\n<span   lang=ru>\xf2\xe5\xea\xf1\xf2</span>\r\n</html>"},
    };
    return pages;
}

const std::vector<std::string> kOverridesAll = {"--overrides", "all"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the pages into `folder`, with c.htm's older backup, and returns their absolute paths.
std::vector<std::string> writeSite(const std::filesystem::path& folder, const Pages& pages) {
    std::filesystem::create_directories(folder / "sub");
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : pages) {
        writeFile(folder / name, bytes);
        paths.push_back((folder / name).string());
    }
    writeBackup(folder / "c.htm~", "an older backup");
    return paths;
}

// The unified diff GNU diff makes of two files under the preview's labels.
std::string expectedDiff(const std::filesystem::path& page, const std::filesystem::path& before,
                         const std::filesystem::path& after, const std::string& label) {
    const ProcessResult diff =
        runProcess({"/usr/bin/diff", "-u", "-a", "--label", page.string(), "--label",
                    page.string() + " (" + label + ")", "--", before.string(), after.string()});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    return diff.out;
}

class PreviewModes : public ::testing::TestWithParam<std::string> {};

// The pages, their folders and the backup keep their bytes, inodes and time stamps: nothing was
// written, and no file was made and removed in a folder (which would change its times).
TEST_P(PreviewModes, LeaveTheTreeAsItWas) {
    TempDir dir;
    const auto site = dir / "site";
    const std::vector<std::string> pages = writeSite(site, sitePages());
    const std::string before = backdatedListing(site);

    const ProcessResult result =
        runCli(concat(concat({"clean", GetParam()}, kOverridesAll), pages));

    EXPECT_EQ(result.exitCode, GetParam() == "--diff" ? 0 : 1) << result.err;
    EXPECT_FALSE(result.out.empty());
    EXPECT_EQ(treeListing(site), before);
}

INSTANTIATE_TEST_SUITE_P(Clean, PreviewModes, ::testing::Values("--dry-run", "--diff", "--check"),
                         [](const auto& param) {
                             std::string name = param.param.substr(2);
                             std::erase(name, '-');
                             return name;
                         });

// The preview runs the whole cleaning, the style override records carried from page to page:
// its sizes, diffs and list of pages are what the real run then does, and its summary has the
// real run's counts. The page that would not change is left untouched, without a backup.
TEST(CleanPreview, TellsExactlyWhatTheRealRunThenDoes) {
    TempDir dir;
    const auto site = dir / "site";
    const std::vector<std::string> pages = writeSite(site, sitePages());
    const auto run = [&](const std::string& mode) {
        return runCli(concat(concat({"clean", mode}, kOverridesAll), pages));
    };
    const ProcessResult dryRun = run("--dry-run");
    const ProcessResult diff = run("--diff");
    const ProcessResult check = run("--check");
    const ProcessResult real = runCli(concat(concat({"clean"}, kOverridesAll), pages));
    ASSERT_EQ(real.exitCode, 0) << real.err;

    TempDir originals;
    std::string expectedLines;
    std::string expectedDiffs;
    std::string expectedChecks;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string& original = sitePages()[i].second;
        const std::filesystem::path page = pages[i];
        const std::string cleaned = readFile(page);
        if (cleaned == original) {
            continue;
        }
        const auto kept = originals / std::to_string(i);
        writeFile(kept, original);
        expectedLines += pages[i] + ": " + std::to_string(original.size()) + " -> " +
                         std::to_string(cleaned.size()) + " bytes\n";
        expectedDiffs += expectedDiff(page, kept, page, "cleaned");
        expectedChecks += pages[i] + "\n";
        bytesBefore += original.size();
        bytesAfter += cleaned.size();
    }
    // b.htm changes, and as the cross-page records have it: the test shows them at work.
    EXPECT_EQ(readFile(site / "b.htm"), "<style>p \r\n{ margin: 0;}\r\n</style><p>x</p>");
    EXPECT_EQ(readFile(site / "d.htm"), sitePages()[3].second);
    EXPECT_FALSE(std::filesystem::exists(site / "d.htm~"));
    const std::string totals = "would change 4 of 5 pages, 1 unchanged, 0 failed; " +
                               std::to_string(bytesBefore) + " bytes before, " +
                               std::to_string(bytesAfter) + " bytes after\n";

    EXPECT_EQ(dryRun.exitCode, 1) << dryRun.err;
    EXPECT_EQ(dryRun.out, expectedLines);
    EXPECT_EQ(dryRun.err, totals);
    EXPECT_EQ(real.err, "cleaned" + totals.substr(std::string("would change").size()));
    EXPECT_EQ(diff.exitCode, 0) << diff.err;
    EXPECT_EQ(diff.out, expectedDiffs);
    EXPECT_EQ(diff.err, totals);
    EXPECT_EQ(check.exitCode, 1) << check.err;
    EXPECT_EQ(check.out, expectedChecks);
    EXPECT_EQ(check.err, "");
}

// The diff keeps a single-byte page's bytes as they are: applied to a copy of the page, it gives
// the real cleaned text, Windows-1251 letters and CR LF line ends included.
TEST(CleanPreview, DiffAppliedByPatchGivesTheCleanedText) {
    if (!std::filesystem::exists("/usr/bin/patch")) {
        GTEST_SKIP() << "patch is not installed";
    }
    const std::string original = sitePages()[2].second;
    TempDir dir;
    writeFile(dir / "page.htm", original);
    writeFile(dir / "copy.htm", original);
    const ProcessResult diff = runCli({"clean", "--diff", (dir / "page.htm").string()});
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    const auto patched = dir / "patched.htm";
    ProcessOptions input;
    input.input = diff.out;
    const ProcessResult patch = runProcess(
        {"/usr/bin/patch", "-s", "-o", patched.string(), (dir / "copy.htm").string()}, input);
    ASSERT_EQ(patch.exitCode, 0) << patch.out << patch.err;

    ASSERT_EQ(runCli({"clean", (dir / "page.htm").string()}).exitCode, 0);
    EXPECT_NE(readFile(dir / "page.htm"), original);
    EXPECT_EQ(readFile(patched), readFile(dir / "page.htm"));
}

// A UTF-16 or UTF-32 page's diff shows its text in UTF-8, without the mark: the diff of the
// page's text, decoded, against the cleaned page's, decoded.
TEST(CleanPreview, DiffShowsAWidePageAsUtf8) {
    const std::string text = "<p   class=x>Привет, 😀</p>\r\n<div  >мир</div>\r\n";
    for (const WideForm& form : wideForms()) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const auto page = dir / "page.htm";
        writeFile(page, encodeWide(text, form));
        const ProcessResult diff = runCli({"clean", "--diff", page.string()});
        ASSERT_EQ(diff.exitCode, 0) << diff.err;

        ASSERT_EQ(runCli({"clean", page.string()}).exitCode, 0);
        writeFile(dir / "before.txt", text);
        writeFile(dir / "after.txt", decodeWide(readFile(page), form));
        EXPECT_EQ(diff.out, expectedDiff(page, dir / "before.txt", dir / "after.txt", "cleaned"));
        EXPECT_NE(diff.out.find("+<p>Привет, 😀</p>"), std::string::npos) << diff.out;
    }
}

// `--diff | head`: once the reader has gone, the run ends quietly by SIGPIPE, as a filter does,
// instead of telling the pages whose diff could not be written as failures.
TEST(CleanPreview, DiffEndsQuietlyWhenItsReaderGoes) {
    TempDir dir;
    std::string page;
    for (int line = 0; line < 20000; ++line) {
        page += "<SCRIPT></SCRIPT>\n"; // every line changes: a diff far larger than a pipe holds
    }
    writeFile(dir / "page.htm", page);
    const ProcessResult run = runProcess({"/bin/bash", "-c",
                                          "\"$0\" clean --diff \"$1\" | head -c 1 >/dev/null; "
                                          "echo \"${PIPESTATUS[0]}\"",
                                          QB_CLI_PATH, (dir / "page.htm").string()});
    EXPECT_EQ(run.out, "141\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(dir / "page.htm"), page);
}

// The exit status of each preview over a page that would change, one that would not and one
// that cannot be read: 3 for a page that cannot be read whatever else, else 1 when a page would
// change (but --diff shows it), else 0. Nothing changes.
TEST(CleanPreview, ExitStatusTellsChangedUnchangedAndUnreadable) {
    TempDir dir;
    writeFile(dir / "changed.htm", "<P CLASS=x>text</P>");
    writeFile(dir / "unchanged.htm", "no markup here\r\n");
    const std::string changed = (dir / "changed.htm").string();
    const std::string unchanged = (dir / "unchanged.htm").string();
    const std::string unreadable = (dir / "missing.htm").string();
    const std::string before = backdatedListing(dir.path());
    struct Case {
        std::vector<std::string> pages;
        int check;
        int dryRun;
        int diff;
    };
    for (const Case& c :
         {Case{{unchanged}, 0, 0, 0}, Case{{unchanged, changed}, 1, 1, 0},
          Case{{unreadable, unchanged}, 3, 3, 3}, Case{{changed, unreadable}, 3, 3, 3}}) {
        for (const auto& [mode, status] :
             {std::pair{"--check", c.check}, std::pair{"--dry-run", c.dryRun},
              std::pair{"--diff", c.diff}}) {
            SCOPED_TRACE(std::string(mode) + " over " + std::to_string(c.pages.size()) +
                         " pages, first " + c.pages.front());
            const ProcessResult result = runCli(concat({"clean", mode}, c.pages));
            EXPECT_EQ(result.exitCode, status) << result.err;
            EXPECT_EQ(result.out.find(unchanged), std::string::npos) << result.out;
            EXPECT_EQ(result.out.find(changed) != std::string::npos,
                      std::ranges::find(c.pages, changed) != c.pages.end())
                << result.out;
        }
    }
    EXPECT_EQ(treeListing(dir.path()), before);
}

class PreviewFailingPages : public ::testing::TestWithParam<FailingPage> {};

// A page a real run would fail on is named with its reason and sets the exit status; the pages
// around it are still shown, and nothing changes.
TEST_P(PreviewFailingPages, AreReportedAndTheOthersShown) {
    TempDir dir;
    const std::vector<std::string> pages = writeSite(dir.path(), sitePages());
    const auto failing = dir / "failing.htm";
    GetParam().make(failing);
    const std::string before = backdatedListing(dir.path());
    for (const std::string& mode : std::vector<std::string>{"--dry-run", "--check", "--diff"}) {
        SCOPED_TRACE(mode);
        const ProcessResult result = runCli({"clean", mode, pages[0], failing.string(), pages[2]});
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_NE(result.err.find(failing.string() + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.out.find(pages[2]), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find(failing.string()), std::string::npos) << result.out;
        if (mode != "--check") {
            EXPECT_NE(result.err.find("would change 2 of 3 pages, 0 unchanged, 1 failed;"),
                      std::string::npos)
                << result.err;
        }
        EXPECT_EQ(treeListing(dir.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clean, PreviewFailingPages,
    ::testing::Values(FailingPage{"Missing", [](const std::filesystem::path&) {}},
                      FailingPage{"Utf16WithAnUnpairedSurrogate",
                                  [](const std::filesystem::path& p) {
                                      writeFile(p, std::string("\xff\xfe<\0\0\xd8p\0>\0", 10));
                                  }}),
    [](const auto& param) { return std::string(param.param.name); });

class PreviewUsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// At most one preview option, never with --stdout or --check-links (a preview writes no link
// report): refused before any page is read.
TEST_P(PreviewUsageErrors, ExitWithTwoAndTouchNothing) {
    TempDir dir;
    writeSite(dir.path(), sitePages());
    writeFile(dir / "ad.gif", "gif");
    const std::string before = backdatedListing(dir.path());
    ProcessOptions options;
    options.workingDir = dir.path();
    const ProcessResult result = runCli(GetParam(), options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(treeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewUsageErrors,
    ::testing::Values(std::vector<std::string>{"clean", "--dry-run", "--diff", "c.htm"},
                      std::vector<std::string>{"clean", "--diff", "--check", "c.htm"},
                      std::vector<std::string>{"clean", "--check", "--dry-run", "c.htm"},
                      std::vector<std::string>{"clean", "--dry-run", "--stdout", "c.htm"},
                      std::vector<std::string>{"clean", "--stdout", "--diff", "c.htm"},
                      std::vector<std::string>{"clean", "--check-links", "--check", "c.htm"},
                      std::vector<std::string>{"clean", "--dry-run", "--check-links", "--report",
                                               "links.txt", "c.htm"},
                      std::vector<std::string>{"remove-ads", "--dry-run", "--check", "c.htm"},
                      std::vector<std::string>{"remove-ads", "--diff", "--stdout", "c.htm"}));

// A page far beyond the memory the first sweep's result may take: its scratch files lie in the
// temporary folder, not the page's, and are gone afterwards; the size told is the real one.
TEST(CleanPreview, LargePageUsesScratchFilesOutsideItsFolderAndLeavesNone) {
    TempDir dir;
    TempDir scratch;
    std::string page;
    while (page.size() < (6u << 20)) {
        page += "<p   class=A>\xcf\xf0\xe8\xe2\xe5\xf2, some plain words of text to keep</p>\r\n";
    }
    writeFile(dir / "big.htm", page);
    const std::string before = backdatedListing(dir.path());
    // env sets the variable, whatever the test's own environment holds.
    const ProcessResult dryRun =
        runProcess({"/usr/bin/env", "TMPDIR=" + scratch.path().string(), QB_CLI_PATH, "clean",
                    "--dry-run", "--overrides", "all", (dir / "big.htm").string()});
    EXPECT_EQ(dryRun.exitCode, 1) << dryRun.err;
    EXPECT_EQ(treeListing(dir.path()), before);
    EXPECT_EQ(listFolder(scratch.path()), "");

    ASSERT_EQ(runCli({"clean", "--overrides", "all", (dir / "big.htm").string()}).exitCode, 0);
    const auto after = std::filesystem::file_size(dir / "big.htm");
    EXPECT_EQ(dryRun.out, (dir / "big.htm").string() + ": " + std::to_string(page.size()) + " -> " +
                              std::to_string(after) + " bytes\n");
    EXPECT_EQ(dryRun.err, "would change 1 of 1 page, 0 unchanged, 0 failed; " +
                              std::to_string(page.size()) + " bytes before, " +
                              std::to_string(after) + " bytes after\n");
}

constexpr std::string_view kAdPage =
    "<p>\xcf\xf0\xe8</p>\r\n<!-- ADV BEGIN --><img src=\"ad.gif\"><!-- ADV END -->\r\n<p>b</p>";
constexpr std::string_view kAdFreePage = "<p>\xcf\xf0\xe8</p>\r\n\r\n<p>b</p>";

// The ad remover's preview cuts the block as a real run would and names the file a real run
// deletes, deleting nothing; a page without the block is a failure, as it is in a real run.
TEST(RemoveAdsPreview, ShowsTheCutDeletesNothingAndReportsAPageWithoutTheBlock) {
    TempDir dir;
    writeFile(dir / "a.htm", kAdPage);
    writeFile(dir / "b.htm", "<p>no block here</p>\r\n");
    writeFile(dir / "ad.gif", "gif");
    const std::string a = (dir / "a.htm").string();
    const std::string b = (dir / "b.htm").string();
    const std::string before = backdatedListing(dir.path());

    const ProcessResult dryRun = runCli({"remove-ads", "--dry-run", a, b});
    const ProcessResult check = runCli({"remove-ads", "--check", a});
    const ProcessResult diff = runCli({"remove-ads", "--diff", a});
    EXPECT_EQ(treeListing(dir.path()), before);

    const std::string sizes =
        std::to_string(kAdPage.size()) + " -> " + std::to_string(kAdFreePage.size()) + " bytes";
    const std::string deletes =
        ", moves " + (std::filesystem::canonical(dir.path()) / "ad.gif").string() + " to the trash";
    EXPECT_EQ(dryRun.exitCode, 3);
    EXPECT_EQ(dryRun.out, a + ": " + sizes + deletes + "\n");
    EXPECT_NE(dryRun.err.find(b + ": "), std::string::npos) << dryRun.err;
    EXPECT_NE(dryRun.err.find("would change 1 of 2 pages, 0 unchanged, 1 failed; " +
                              std::to_string(kAdPage.size()) + " bytes before, " +
                              std::to_string(kAdFreePage.size()) + " bytes after\n"),
              std::string::npos)
        << dryRun.err;
    EXPECT_NE(dryRun.err.find("<!-- ADV BEGIN -->"), std::string::npos) << dryRun.err;
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, a + "\n");

    ASSERT_EQ(runCli({"remove-ads", a}).exitCode, 0);
    EXPECT_EQ(readFile(dir / "a.htm"), kAdFreePage);
    EXPECT_EQ(diff.exitCode, 0) << diff.err;
    EXPECT_EQ(diff.out, expectedDiff(a, dir / "a.htm~", dir / "a.htm", "block removed"));
    EXPECT_NE(diff.err.find(a + ": moves "), std::string::npos) << diff.err;
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm");
}

} // namespace
} // namespace qb::test
