// A second clean with the same switches changes nothing: every page is its cleaned text already,
// so none is written and none gets a backup (a backup of the first clean stays as it was), the
// files keep their inodes and times to the nanosecond, and the summary counts every page as
// unchanged, as the preview does. A page's new text is compared with it before a file is made
// beside it when it is single-byte and up to 1 MiB, so those folders keep their times too;
// a longer or a wide page's new text is compared in its temporary file, which touches only the
// folder.
#include "cli_helpers.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace qb::test {
namespace {

struct SecondClean {
    const char* name;
    std::vector<std::string> switches;
    // The pages, by their path below the tree.
    std::vector<std::pair<std::string, std::string>> pages;
    bool foldersKeepTheirTimes = true;
};

void PrintTo(const SecondClean& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::pair<std::string, std::string>> smallSite() {
    return {
        {"index.htm", "<HTML><p   class=x style=\"margin: 0\">\xcf\xf0\xe8\xe2\xe5\xf2</p>\r\n"
                      "<span lang=ru>text</span></HTML>\r\n"},
        {"plain.htm", "no markup here\r\n"},
        {"news/2003.htm", "<p><font face=Arial>old news</font></p>\n<div>more</div>\n"},
        {"news/deep/page.php", "<?php echo 1; ?><p  align=center>x</p>"},
    };
}

std::string longPage() {
    std::string page = "<html><body>\r\n";
    while (page.size() <= (1u << 20) + 4096) {
        page += "<p   class=MsoNormal>\xe4\xe0\xed\xed\xfb\xe5 text</p>\r\n";
    }
    return page + "</body></html>\r\n";
}

std::vector<SecondClean> secondCleans() {
    return {
        {"DefaultSwitches", {}, smallSite()},
        {"OneJob", {"--jobs", "1"}, smallSite()},
        {"OverridesOffSpansKept", {"--overrides", "off", "--spans", "keep"}, smallSite()},
        {"OverridesEverywhere", {"--overrides", "all", "--keep-all"}, smallSite()},
        {"PageLongerThanTheMemoryCompare", {}, {{"long.htm", longPage()}}, false},
        {"Utf16Page",
         {},
         {{"wide.htm", encodeWide("<p   class=x>\xd0\xb4\xd0\xb0</p>\r\n", wideForms()[0])}},
         false},
    };
}

// Every entry's listing line, a folder's without its times when they may move.
std::string listingOf(const std::filesystem::path& root, bool withFolderTimes) {
    std::string listing;
    std::istringstream lines(treeListing(root));
    for (std::string line; std::getline(lines, line);) {
        const std::string path = line.substr(0, line.find(" mode "));
        if (!withFolderTimes && std::filesystem::is_directory(path)) {
            line = line.substr(0, line.find(" modified "));
        }
        listing += line + "\n";
    }
    return listing;
}

class SecondCleans : public ::testing::TestWithParam<SecondClean> {};

TEST_P(SecondCleans, WriteNoFileAndMakeNoBackup) {
    const SecondClean& c = GetParam();
    TempDir dir;
    const auto site = dir / "site";
    for (const auto& [name, bytes] : c.pages) {
        std::filesystem::create_directories((site / name).parent_path());
        writeFile(site / name, bytes);
    }
    std::vector<std::string> arguments{"clean", "-r"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    arguments.push_back(site.string());
    const ProcessResult first = runCli(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    backdatedListing(site);
    const std::string before = listingOf(site, c.foldersKeepTheirTimes);

    std::vector<std::string> verbose = arguments;
    verbose.insert(verbose.begin() + 1, "-v");
    const ProcessResult second = runCli(verbose);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(listingOf(site, c.foldersKeepTheirTimes), before);
    const std::string counts =
        " 0 of " + std::to_string(c.pages.size()) + (c.pages.size() == 1 ? " page, " : " pages, ") +
        std::to_string(c.pages.size()) + " unchanged, 0 failed; 0 bytes before, 0 bytes after\n";
    EXPECT_TRUE(second.err.ends_with("\ncleaned" + counts)) << second.err;
    for (const auto& [name, bytes] : c.pages) {
        (void)bytes;
        EXPECT_NE(second.err.find((site / name).string() + ": unchanged\n"), std::string::npos)
            << name << "\n"
            << second.err;
    }

    arguments.insert(arguments.begin() + 1, "--dry-run");
    const ProcessResult dryRun = runCli(arguments);
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_EQ(dryRun.out, "");
    EXPECT_EQ(dryRun.err, "would change" + counts);
}

INSTANTIATE_TEST_SUITE_P(Clean, SecondCleans, ::testing::ValuesIn(secondCleans()),
                         [](const ::testing::TestParamInfo<SecondClean>& entry) {
                             return std::string(entry.param.name);
                         });

} // namespace
} // namespace qb::test
