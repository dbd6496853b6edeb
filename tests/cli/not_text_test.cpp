// Files that are not pages, among the pages of a tree or named by themselves: what a walk
// takes by default, and binary data refused by every page command, left as it was.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <random>

namespace qb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::string_view kDirtyPage = "<p><span>a</span><!-- ADV BEGIN -->ad<!-- ADV END --></p>";

// 20 KB of random bytes: no page, though named like one.
std::string randomBytes() {
    std::mt19937 random(37);
    std::string bytes;
    for (int i = 0; i < 20 * 1024; ++i) {
        bytes.push_back(static_cast<char>(random() & 0xff));
    }
    return bytes;
}

// A page compressed by gzip, as documentation packages keep their pages.
std::string gzipped(std::string_view page) {
    ProcessOptions options;
    options.input = std::string(page);
    const ProcessResult result = runProcess({"/bin/gzip", "-c", "-n"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// What editors, patch tools and compressors leave beside a page, none a page a walk takes, and a
// binary file named as a page, which a walk takes and every command refuses.
void writeNotPages(const fs::path& site) {
    fs::create_directories(site);
    writeFile(site / "page.html.gz", gzipped(kDirtyPage));
    writeFile(site / "page.html.bak", kDirtyPage);
    writeFile(site / "page.html.orig", kDirtyPage);
    writeFile(site / ".page.html.swp", "b0VIM 8.2\0\0\0\0\x10\0\0<p>"s);
    writeFile(site / "rand.htm", randomBytes());
}

const std::vector<std::vector<std::string>> kCommands = {
    {"clean"},
    {"clean", "--check-links", "--report", "links.log"},
    {"remove-ads"},
    {"links"},
};

// A walk takes only rand.htm, which each command refuses with its reason (exit 1); no file of
// the tree changes, and no backup is made.
TEST(NotText, AWalkLeavesFilesThatAreNotPagesAsTheyAre) {
    for (std::vector<std::string> command : kCommands) {
        SCOPED_TRACE(command.front());
        TempDir dir;
        writeNotPages(dir / "site");
        const std::string listing = backdatedListing(dir / "site");
        command.insert(command.end(), {"-r", (dir / "site").string()});
        const ProcessResult result = runCli(command);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find((dir / "site/rand.htm").string() + ": not a text page: byte "),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("is binary data"), std::string::npos) << result.err;
        EXPECT_EQ(treeListing(dir / "site"), listing);
    }
}

// Named by itself, a gzip file is refused by its signature, and the page beside it is still
// done.
TEST(NotText, ACompressedPageNamedByItselfIsRefused) {
    for (std::vector<std::string> command : kCommands) {
        SCOPED_TRACE(command.front());
        TempDir dir;
        const std::string archive = gzipped(kDirtyPage);
        writeFile(dir / "x.html.gz", archive);
        writeFile(dir / "page.htm", kDirtyPage);
        command.insert(command.end(), {(dir / "x.html.gz").string(), (dir / "page.htm").string()});
        const ProcessResult result = runCli(command);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find((dir / "x.html.gz").string() +
                                  ": not a text page: it starts as gzip data; the file is "
                                  "left as it was"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(readFile(dir / "x.html.gz"), archive);
        EXPECT_FALSE(fs::exists(dir / "x.html.gz~"));
        EXPECT_EQ(fs::exists(dir / "page.htm~"), command.front() != "links");
    }
}

} // namespace
} // namespace qb::test
