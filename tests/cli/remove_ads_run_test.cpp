// quillbrook-cli remove-ads, run as a program on pages in a temporary folder.
#include "cli_helpers.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

constexpr std::string_view kPage =
    "<p>\xcf\xf0\xe8</p>\r\n<!-- ADV BEGIN --><img src=\"ad.gif\"><!-- ADV END -->\r\n<p>b</p>";
// The cut takes both markers and what lies between them, but not the line ends around them, so the
// two CR LF pairs of kPage now meet and leave an empty line.
constexpr std::string_view kFreedPage = "<p>\xcf\xf0\xe8</p>\r\n\r\n<p>b</p>";
constexpr std::string_view kPlainPage = "<p>no block here</p>\r\n";

// Each parameter is a whole argument list, the command's name included.
class RemoveAdsUsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// The command line is refused as a whole before any page is touched.
TEST_P(RemoveAdsUsageErrors, ExitWithTwoAndTouchNothing) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    writeFile(dir / "ad.gif", "gif");
    ProcessOptions options;
    // The argument lists name a.htm without a folder, so the program has to run inside the
    // temporary one.
    options.workingDir = dir.path();
    const ProcessResult result = runCli(GetParam(), options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(dir / "a.htm"), kPage);
    // The listing would also show a backup a.htm~ or a missing ad.gif, which the page's own bytes
    // can't tell.
    EXPECT_EQ(listFolder(dir.path()), "a.htm ad.gif");
}

// In order: no page at all, --start without its value, an unknown option, and then each marker
// text given without the other.
INSTANTIATE_TEST_SUITE_P(
    RemoveAds, RemoveAdsUsageErrors,
    ::testing::Values(std::vector<std::string>{"remove-ads"},
                      std::vector<std::string>{"remove-ads", "--start"},
                      std::vector<std::string>{"remove-ads", "--no-such-option", "a.htm"},
                      std::vector<std::string>{"remove-ads", "--start", "<!-- ADV BEGIN -->",
                                               "a.htm"},
                      std::vector<std::string>{"remove-ads", "--end", "!-- ADV END -->", "a.htm"}));

TEST(RemoveAds, PageWithoutTheBlockIsReportedAndTheOthersAreProcessed) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    writeFile(dir / "b.htm", kPlainPage);
    writeFile(dir / "c.htm", kPage);
    // a.htm and c.htm both name this one picture, so the summary below counts 2 pages but 1 file
    // moved.
    writeFile(dir / "ad.gif", "gif");
    ProcessOptions options;
    options.workingDir = dir.path();

    // The page without the block stands in the middle, so c.htm shows that the run goes on after
    // it.
    const ProcessResult result = runCli({"remove-ads", "a.htm", "b.htm", "c.htm"}, options);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(readFile(dir / "a.htm"), kFreedPage);
    EXPECT_EQ(readFile(dir / "a.htm~"), kPage);
    EXPECT_EQ(readFile(dir / "b.htm"), kPlainPage);
    EXPECT_EQ(readFile(dir / "c.htm"), kFreedPage);
    // No b.htm~ is here, as an unchanged page gets no backup, and ad.gif has left the folder.
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm c.htm c.htm~");
    EXPECT_NE(result.err.find((dir / "b.htm").string() + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("<!-- ADV BEGIN -->"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("a.htm:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("block removed from 2 pages, 1 without the block, 0 failed; 1 file "
                              "moved to the trash\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
}

// The marker texts come without their angle brackets, one as a separate argument and one after an
// equals sign. The page must still lose the brackets with the block, leaving "a", CR LF and "b".
TEST(RemoveAds, MarkerTextsFromTheCommandLine) {
    TempDir dir;
    // The script's path has a Windows backslash, yet it must lead to sub/ad.js on disk.
    const std::string page = "a\r\n<!-- x --><script src='sub\\ad.js'></script><!-- /x -->b";
    writeFile(dir / "a.htm", page);
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "sub" / "ad.js", "js");
    ProcessOptions options;
    options.workingDir = dir.path();

    const ProcessResult result =
        runCli({"remove-ads", "--start", "!-- x --", "--end=!-- /x --", "a.htm"}, options);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "a.htm"), "a\r\nb");
    EXPECT_EQ(readFile(dir / "a.htm~"), page);
    EXPECT_EQ(listFolder(dir / "sub"), "");
    EXPECT_EQ(result.err, "block removed from 1 page, 0 without the block, 0 failed; 1 file "
                          "moved to the trash\n");
}

// Cyrillic texts typed in a UTF-8 terminal find their block in a page of either encoding.
TEST(RemoveAds, CyrillicMarkersMatchAWindows1251PageAndAUtf8Page) {
    // In a.htm each Cyrillic letter is one byte, in u.htm two, so the UTF-8 bytes of the arguments
    // would match only u.htm if compared as they are.
    TempDir dir;
    writeFile(dir / "a.htm",
              "a<!-- \xD0\xE5\xEA\xEB\xE0\xEC\xE0 -->1<!-- \xCA\xEE\xED\xE5\xF6 -->b");
    writeFile(dir / "u.htm", "a<!-- Реклама -->1<!-- Конец -->b");
    ProcessOptions options;
    options.workingDir = dir.path();

    const ProcessResult result = runCli(
        {"remove-ads", "--start", "!-- Реклама --", "--end", "!-- Конец --", "a.htm", "u.htm"},
        options);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "a.htm"), "ab");
    EXPECT_EQ(readFile(dir / "u.htm"), "ab");
}

} // namespace
} // namespace qb::test
