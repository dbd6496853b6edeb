// What every subcommand writes where: data (diffs, the page lists of --dry-run and --check) on
// standard output, messages and summaries on standard error; -q leaves only the failures, -v adds
// a line per page.
#include "cli_helpers.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

// One run of the program, with both streams and the exit status compared whole. `out` and `err`
// take the same marks as `arguments`, so "{u}: unchanged\n" is expected with the full path of
// u.htm in it.
struct StreamCase {
    const char* name;
    std::vector<std::string> arguments; // "{a}" and the like stand for the pages' paths
    const char* out;
    const char* err;
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// a.htm cleans from 27 to 14 bytes; u.htm would not change; ad.htm loses its block, 54 to 18
// bytes; b.htm was cleaned and has its original as its backup; m.htm does not exist.
void writeStreamPages(const std::filesystem::path& dir) {
    writeFile(dir / "a.htm", "<p>one <span>two</span></p>");
    writeFile(dir / "u.htm", "no markup here\r\n");
    // 8 bytes for each paragraph, 18 and 16 for the two markers, 2 for "ad" and 2 for the line end
    // make 54. The line end stays, so 8 + 2 + 8 = 18 are left.
    writeFile(dir / "ad.htm", "<p>a</p><!-- ADV BEGIN -->ad<!-- ADV END -->\r\n<p>b</p>");
    writeFile(dir / "b.htm", "<p>one two</p>");
    writeBackup(dir / "b.htm~", "<p>one <span>two</span></p>");
}

std::string withPaths(std::string text, const std::filesystem::path& dir) {
    for (const char* name : {"a", "u", "ad", "b", "m"}) {
        // The braces are part of the mark, so "{a}" does not match inside "{ad}" and the order of
        // the names does not matter.
        const std::string mark = "{" + std::string(name) + "}";
        const std::string path = (dir / (std::string(name) + ".htm")).string();
        // Each search starts again at the front of the text, so the path put in must not itself
        // hold the mark, or the loop would not end.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), path);
        }
    }
    return text;
}

const std::vector<StreamCase>& streamCases() {
    static const std::vector<StreamCase> cases = {
        {"Clean",
         {"clean", "{a}"},
         "",
         "cleaned 1 of 1 page, 0 unchanged, 0 failed; 27 bytes before, 14 bytes after\n",
         0},
        {"CleanQuiet", {"clean", "-q", "{a}"}, "", "", 0},
        {"CleanQuietFailure",
         {"clean", "--quiet", "{a}", "{m}"},
         "",
         "{m}: cannot open: No such file or directory\n",
         1},
        {"CleanVerbose",
         {"clean", "-v", "{a}", "{u}"},
         "",
         "{a}: cleaned, 27 -> 14 bytes\n{u}: unchanged\ncleaned 1 of 2 pages, 1 unchanged, 0 "
         "failed; 27 bytes before, 14 bytes after\n",
         0},
        {"CleanDryRun",
         {"clean", "--dry-run", "{a}", "{u}"},
         "{a}: 27 -> 14 bytes\n",
         "would change 1 of 2 pages, 1 unchanged, 0 failed; 27 bytes before, 14 bytes after\n",
         1},
        {"CleanDryRunQuiet", {"clean", "--dry-run", "-q", "{a}"}, "{a}: 27 -> 14 bytes\n", "", 1},
        {"CleanCheckVerbose",
         {"clean", "--check", "-v", "{a}", "{u}"},
         "{a}\n",
         "{u}: unchanged\n",
         1},
        {"RemoveAdsVerbose",
         {"remove-ads", "--verbose", "{ad}"},
         "",
         "{ad}: block removed, 54 -> 18 bytes\n"
         "block removed from 1 page, 0 without the block, 0 failed; 0 files moved to the trash\n",
         0},
        {"RemoveAdsQuiet", {"remove-ads", "-q", "{ad}"}, "", "", 0},
        {"Restore", {"restore", "{b}"}, "", "restored 1 page, 0 not restored\n", 0},
        {"RestoreVerbose",
         {"restore", "-v", "{b}"},
         "",
         "{b}: restored from b.htm~\nrestored 1 page, 0 not restored\n",
         0},
        {"RestoreQuietFailure",
         {"restore", "-q", "{b}", "{m}"},
         "",
         "{m}: not restored: there is no backup (the page's name + \"~\" or + \".~N~\")\n",
         1},
        {"RestoreDryRun",
         {"restore", "--dry-run", "{b}"},
         "{b}: 14 -> 27 bytes\n",
         "would restore 1 of 1 page, 0 not restored; 14 bytes before, 27 bytes after\n",
         1},
    };
    return cases;
}

class Streams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Streams, DataOnStandardOutputMessagesOnStandardError) {
    const StreamCase& c = GetParam();
    TempDir dir;
    writeStreamPages(dir.path());
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        // Options such as "-q" hold no mark and pass through as they are.
        arguments.push_back(withPaths(argument, dir.path()));
    }
    const ProcessResult result = runCli(arguments);
    EXPECT_EQ(result.out, withPaths(c.out, dir.path()));
    EXPECT_EQ(result.err, withPaths(c.err, dir.path()));
    EXPECT_EQ(result.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Subcommands, Streams, ::testing::ValuesIn(streamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& entry) {
                             // GoogleTest takes only letters, digits and underscores here, and no
                             // name twice, so the names in the table have to keep to that.
                             return std::string(entry.param.name);
                         });

// page.htm is not created, yet the status has to be 2 and not the 1 that a page which cannot be
// opened gives: the clash of switches wins over the page.
TEST(Streams, QuietAndVerboseTogetherAreAUsageError) {
    for (const char* command : {"clean", "remove-ads", "restore"}) {
        const ProcessResult result = runCli({command, "-q", "-v", "page.htm"});
        EXPECT_EQ(result.exitCode, 2) << command;
        EXPECT_EQ(result.out, "") << command;
    }
}

} // namespace
} // namespace qb::test
