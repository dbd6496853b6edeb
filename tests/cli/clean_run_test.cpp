// quillbrook-cli clean, run as a program on pages in a temporary folder.
#include "cli_helpers.h"

#include <functional>
#include <gtest/gtest.h>

namespace qb::test {
namespace {

// Runs the built program on small pages in temporary folders and compares its exit status, output
// streams, page bytes and folder listing with fixed expectations. The status is 0 when the run
// succeeds, 1 when a page fails and 2 when the command line is refused. Tests that touch files
// make their own folders, so they share nothing but the constants here and can run in any order.
// The later tests add the link report and check when the network library is loaded. The bytes
// written as escapes must come out of cleaning exactly as they went in.
constexpr std::string_view kPage = "<p   class=x>\xcf\xf0\xe8\xe2\xe5\xf2</p>\r\n<div  >text</div>";
// Spaces after "<" go, and with the default switches paragraphs lose their attributes.
constexpr std::string_view kCleanedPage = "<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>\r\n<div>text</div>";
// Holds nothing to clean, so the program's result equals the input, which is what makes a page
// count as unchanged.
constexpr std::string_view kPlainPage = "no markup here, \xe4\xe0\r\n";

TEST(CliProgram, HelpAndVersionSucceed) {
    const ProcessResult version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("quillbrook-cli ")) << version.out;
    // The prefix and the line end alone are 16 characters, so a longer output proves that some
    // version text stands between them.
    EXPECT_GT(version.out.size(), std::string("quillbrook-cli \n").size());

    // Help is asked for with and without a command; both forms succeed and print to standard
    // output, not to standard error.
    for (const auto& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"clean", "--help"}}) {
        const ProcessResult help = runCli(arguments);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("clean"), std::string::npos) << help.out;
    }
}

// Each parameter is a whole argument list without the program's path, which runCli puts in front.
class CleanUsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// The command line is refused as a whole before any page is touched.
TEST_P(CleanUsageErrors, ExitWithTwoAndTouchNothing) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    writeFile(dir / "b.htm", kPage);
    ProcessOptions options;
    // The parameters name their pages relative to this folder, so without it the program would not
    // find them.
    options.workingDir = dir.path();
    const ProcessResult result = runCli(GetParam(), options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.empty());
    // The complaint goes to standard error alone; standard output stays empty even in the case
    // that asks for --stdout.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(dir / "a.htm"), kPage);
    EXPECT_EQ(readFile(dir / "b.htm"), kPage);
    // The listing also rules out backups, reports and temporary files, which comparing the two
    // pages would miss.
    EXPECT_EQ(listFolder(dir.path()), "a.htm b.htm");
}

// One mistake a case: no command, no page, an unknown option, a bad value for --keep and for
// --overrides, two pages with --stdout, and an unknown command. The --stdout case is refused for
// its second page: a test below passes --check-links and --stdout with one page and succeeds.
INSTANTIATE_TEST_SUITE_P(
    Clean, CleanUsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"clean"},
                      std::vector<std::string>{"clean", "--no-such-option", "a.htm"},
                      std::vector<std::string>{"clean", "a.htm", "--keep", "colour"},
                      std::vector<std::string>{"clean", "--overrides", "sometimes", "a.htm"},
                      std::vector<std::string>{"clean", "--check-links", "--stdout", "a.htm",
                                               "b.htm"},
                      std::vector<std::string>{"scrub", "a.htm"}));

// A page that is its cleaned text already is left untouched: no backup, counted as unchanged.
TEST(Clean, CleansEachPageInPlaceAndKeepsTheOldTextAsBackup) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    writeFile(dir / "b.htm", kPlainPage);
    ProcessOptions options;
    options.workingDir = dir.path();
    const ProcessResult result = runCli({"clean", "a.htm", "b.htm"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "a.htm"), kCleanedPage);
    EXPECT_EQ(readFile(dir / "b.htm"), kPlainPage);
    EXPECT_EQ(readFile(dir / "a.htm~"), kPage);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm");
    // The byte totals cover just the changed page: 42 before and 30 after. Counting the 20 bytes
    // of b.htm too would give 62 and 50. The whole of standard error is compared, so one more
    // message fails the test.
    EXPECT_EQ(result.err, "cleaned 1 of 2 pages, 1 unchanged, 0 failed; " +
                              std::to_string(kPage.size()) + " bytes before, " +
                              std::to_string(kCleanedPage.size()) + " bytes after\n");
}

// The records of paragraph classes last for the whole invocation: a class dominant only across
// both pages decides the second page's sheet, which alone would have kept its own class.
TEST(Clean, PagesOfOneInvocationShareTheirParagraphClasses) {
    // Three paragraphs of class A here outweigh the single B on the second page, so in a shared
    // run p.A becomes the plain p rule with margin 0.
    const std::string first = "<p class=A>1</p><p class=A>2</p><p class=A>3</p>";
    const std::string second = "<style>\r\np.A {margin: 0;}\r\np.B {margin: 1px;}\r\n</style>"
                               "<p class=B>x</p>";
    TempDir together;
    writeFile(together / "a.htm", first);
    writeFile(together / "b.htm", second);
    ProcessOptions inTogether;
    inTogether.workingDir = together.path();
    ASSERT_EQ(runCli({"clean", "--overrides", "all", "a.htm", "b.htm"}, inTogether).exitCode, 0);
    EXPECT_EQ(readFile(together / "b.htm"), "<style>p \r\n{ margin: 0;}\r\n</style><p>x</p>");

    // A separate invocation starts with no records: B is the one class in use, so the same page
    // now gets the margin of 1px.
    TempDir alone;
    writeFile(alone / "b.htm", second);
    ProcessOptions byItself;
    byItself.workingDir = alone.path();
    ASSERT_EQ(runCli({"clean", "--overrides", "all", "b.htm"}, byItself).exitCode, 0);
    EXPECT_EQ(readFile(alone / "b.htm"), "<style>p \r\n{ margin: 1px;}\r\n</style><p>x</p>");
}

TEST(Clean, StdoutPrintsTheCleanedTextAndChangesNoFile) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    const ProcessResult result = runCli({"clean", "--stdout", (dir / "a.htm").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Standard output holds the page and nothing else, so it can be redirected into a file as it
    // is.
    EXPECT_EQ(result.out, kCleanedPage);
    EXPECT_EQ(readFile(dir / "a.htm"), kPage);
    EXPECT_EQ(listFolder(dir.path()), "a.htm");
}

class CleanFailingPages : public ::testing::TestWithParam<FailingPage> {};

// A page that cannot be cleaned is named on standard error and left alone; the pages around it
// are still cleaned.
TEST_P(CleanFailingPages, AreReportedWhileTheOthersAreCleaned) {
    TempDir dir;
    writeFile(dir / "first.htm", kPage);
    writeFile(dir / "last.htm", kPage);
    // Passed between the two good pages, so the test sees both that earlier work is kept and that
    // the run goes on after the failure.
    const auto failing = dir / "failing.htm";
    GetParam().make(failing);
    // symlink_status reports a missing entry as not_found instead of throwing, so the Missing case
    // can also check that the run created nothing under that name.
    const auto failingType = std::filesystem::symlink_status(failing).type();
    const std::string failingText =
        failingType == std::filesystem::file_type::regular ? readFile(failing) : "";

    const ProcessResult result = runCli(
        {"clean", (dir / "first.htm").string(), failing.string(), (dir / "last.htm").string()});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readFile(dir / "first.htm"), kCleanedPage);
    EXPECT_EQ(readFile(dir / "last.htm"), kCleanedPage);
    EXPECT_EQ(readFile(dir / "first.htm~"), kPage);
    EXPECT_EQ(readFile(dir / "last.htm~"), kPage);
    EXPECT_EQ(std::filesystem::symlink_status(failing).type(), failingType);
    // Empty for the Missing case, where there is no file to read back.
    if (!failingText.empty()) {
        EXPECT_EQ(readFile(failing), failingText);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "failing.htm~"));
    EXPECT_FALSE(hasTemporaryFile(dir.path()));
    EXPECT_NE(result.err.find(failing.string() + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("cleaned 2 of 3 pages, 0 unchanged, 1 failed"), std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Clean, CleanFailingPages,
    ::testing::Values(FailingPage{"Missing", [](const std::filesystem::path&) {}},
                      FailingPage{"Utf16WithAnUnpairedSurrogate",
                                  [](const std::filesystem::path& p) {
                                      // The length is given because the text holds zero bytes, at
                                      // which a plain literal would end. After the little-endian
                                      // mark come the units 003C, D800, 0070 and 003E: D800 is a
                                      // high surrogate, and 0070 is no low one.
                                      writeFile(p, std::string("\xff\xfe<\0\0\xd8p\0>\0", 10));
                                  }},
                      FailingPage{"Utf16WithAnOddByteCount",
                                  [](const std::filesystem::path& p) {
                                      // Nine bytes: the big-endian mark, three whole units and one
                                      // byte left over.
                                      writeFile(p, std::string("\xfe\xff\0<\0 \0p\0", 9));
                                  }}),
    [](const auto& param) { return std::string(param.param.name); });

// The report file's heading for a page: an empty line, eleven spaces, the absolute path, " :"
// and another empty line.
std::string reportHeading(const std::filesystem::path& page) {
    return "\r\n" + std::string(11, ' ') + page.string() + " :\r\n\r\n";
}

// Accepts either note, so the tests pass on a machine with or without a network connection.
bool hasConnectivityNote(const std::string& err) {
    return err.find("connected to the internet: links are checked") != std::string::npos ||
           err.find("not connected to the internet: the links cannot be checked") !=
               std::string::npos;
}

TEST(CleanCheckLinks, WritesTheReportWhereAskedNamingPagesByAbsolutePath) {
    TempDir dir;
    writeFile(dir / "a.htm", kPage);
    ProcessOptions options;
    options.workingDir = dir.path();
    // The page is named by a relative path, yet the heading must hold the full one.
    const ProcessResult result =
        runCli({"clean", "--check-links", "--report", "links.txt", "a.htm"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(readFile(dir / "links.txt").starts_with(reportHeading(dir / "a.htm")));
    EXPECT_TRUE(hasConnectivityNote(result.err)) << result.err;
    EXPECT_EQ(readFile(dir / "a.htm"), kCleanedPage);
}

// The page and the working folder are kept apart, so a report written beside the page would not be
// found.
TEST(CleanCheckLinks, ReportGoesToTheWorkingFolderByDefault) {
    TempDir dir;
    TempDir work;
    writeFile(dir / "a.htm", kPage);
    ProcessOptions options;
    options.workingDir = work.path();
    const ProcessResult result =
        runCli({"clean", "--check-links", "--stdout", (dir / "a.htm").string()}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kCleanedPage);
    EXPECT_TRUE(readFile(work / "Ссылки.txt").starts_with(reportHeading(dir / "a.htm")));
    EXPECT_TRUE(hasConnectivityNote(result.err)) << result.err;
}

// The network library and the many it pulls in take longer to load than cleaning a typical page:
// it is loaded only once a web address is to be asked.
TEST(CleanCheckLinks, LoadsTheNetworkLibraryOnlyToAskAWebAddress) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>text <a href=\"http://127.0.0.1:9/x.htm\">x</a></p>");
    ProcessOptions options;
    options.workingDir = dir.path();
    // Makes the glibc loader list the libraries it loads on standard error, where both runs are
    // searched for libcurl. Linking the library directly would load it at every start and fail the
    // first search.
    options.environment = {"LD_DEBUG=files"};
    const ProcessResult plain = runCli({"clean", "--stdout", "a.htm"}, options);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.err.find("libcurl"), std::string::npos);
    const ProcessResult checking = runCli({"clean", "--check-links", "--stdout", "a.htm"}, options);
    EXPECT_EQ(checking.exitCode, 0) << checking.err;
    EXPECT_NE(checking.err.find("libcurl"), std::string::npos);
}

} // namespace
} // namespace qb::test
