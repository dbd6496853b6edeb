// quillbrook-cli links over real trees: the report of the broken links in each format, on
// standard output or in its file, the pages named as the command line names them, where links
// starting with "/" lead, the web links asked of a server on 127.0.0.1 only with --web, the exit
// statuses, and no file of the tree changed.
#include "cli_helpers.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// A broken link of each local kind, and a page in Windows-1251 whose missing link is
// "Привет.htm" in that encoding. The link starting with "/" leads into site/ (the folder named).
void writeSite(const fs::path& site) {
    fs::create_directories(site / "sub");
    writeFile(site / "index.htm", "<a href=\"sub/page.htm#top\">ok</a>\n"
                                  "<a href=\"missing.htm\">x</a>\n"
                                  "<a href=\"sub/page.htm#nowhere\">y</a>\r\n"
                                  "<a href=\"SUB/Page.htm\">z</a>\n"
                                  "<a href=\"/sub/page.htm\">root</a>\n");
    writeFile(site / "sub/page.htm", "<p id=top>top</p><a href=\"../index.htm\">back</a>");
    writeFile(site / "cp1251.htm", "<a href=\"\xcf\xf0\xe8\xe2\xe5\xf2.htm\">\xcf\xf0</a>");
}

constexpr const char* kSummary = "checked 3 pages: 7 links, 4 broken\n";

struct FormatRun {
    const char* format;
    const char* report;
};

void PrintTo(const FormatRun& c, std::ostream* os) {
    *os << c.format;
}

class LinksFormats : public ::testing::TestWithParam<FormatRun> {};

// The text report ends with the summary, which standard error then does not repeat; the others
// leave it to standard error. The tree is read, never written.
TEST_P(LinksFormats, TellEveryBrokenLinkAndChangeNoFile) {
    TempDir dir;
    writeSite(dir / "site");
    const std::string before = backdatedListing(dir.path());
    const ProcessResult result =
        runIn(dir.path(), {"links", "-r", "site", "--format", GetParam().format});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, GetParam().report);
    EXPECT_EQ(result.err, std::string(GetParam().format) == "text" ? "" : kSummary);
    EXPECT_EQ(treeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinksFormats,
    ::testing::Values(
        FormatRun{"text", "site/cp1251.htm:1:10: \xcf\xf0\xe8\xe2\xe5\xf2.htm \u2014 missing file\n"
                          "site/index.htm:2:10: missing.htm \u2014 missing file\n"
                          "site/index.htm:3:10: sub/page.htm#nowhere \u2014 missing fragment\n"
                          "site/index.htm:4:10: SUB/Page.htm \u2014 case differs: sub/page.htm\n"
                          "checked 3 pages: 7 links, 4 broken\n"},
        FormatRun{"json",
                  "{\"pages\": 3, \"links\": 7, \"broken\": [\n"
                  "  {\"page\": \"site/cp1251.htm\", \"line\": 1, \"column\": 10, \"link\": "
                  "\"\\udccf\\udcf0\\udce8\\udce2\\udce5\\udcf2.htm\", \"reason\": \"missing "
                  "file\"},\n"
                  "  {\"page\": \"site/index.htm\", \"line\": 2, \"column\": 10, \"link\": "
                  "\"missing.htm\", \"reason\": \"missing file\"},\n"
                  "  {\"page\": \"site/index.htm\", \"line\": 3, \"column\": 10, \"link\": "
                  "\"sub/page.htm#nowhere\", \"reason\": \"missing fragment\"},\n"
                  "  {\"page\": \"site/index.htm\", \"line\": 4, \"column\": 10, \"link\": "
                  "\"SUB/Page.htm\", \"reason\": \"case differs: sub/page.htm\"}\n"
                  "]}\n"},
        FormatRun{"csv", "page,line,column,link,reason\r\n"
                         "site/cp1251.htm,1,10,\xcf\xf0\xe8\xe2\xe5\xf2.htm,missing file\r\n"
                         "site/index.htm,2,10,missing.htm,missing file\r\n"
                         "site/index.htm,3,10,sub/page.htm#nowhere,missing fragment\r\n"
                         "site/index.htm,4,10,SUB/Page.htm,case differs: sub/page.htm\r\n"},
        FormatRun{"junit", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<testsuites name=\"links\" tests=\"3\" failures=\"2\" errors=\"0\">\n"
                           "  <testsuite name=\"links\" tests=\"3\" failures=\"2\" errors=\"0\">\n"
                           "    <testcase classname=\"links\" name=\"site/cp1251.htm\">\n"
                           "      <failure type=\"missing file\" message=\"1 broken link\">1:10: "
                           "\\xcf\\xf0\\xe8\\xe2\\xe5\\xf2.htm \u2014 missing file\n</failure>\n"
                           "    </testcase>\n"
                           "    <testcase classname=\"links\" name=\"site/index.htm\">\n"
                           "      <failure type=\"broken links\" message=\"3 broken links\">"
                           "2:10: missing.htm \u2014 missing file\n"
                           "3:10: sub/page.htm#nowhere \u2014 missing fragment\n"
                           "4:10: SUB/Page.htm \u2014 case differs: sub/page.htm\n</failure>\n"
                           "    </testcase>\n"
                           "    <testcase classname=\"links\" name=\"site/sub/page.htm\"/>\n"
                           "  </testsuite>\n"
                           "</testsuites>\n"},
        FormatRun{"markdown",
                  "checked 3 pages: 7 links, 4 broken\n"
                  "\n"
                  "| page | line | column | link | reason |\n"
                  "| --- | ---: | ---: | --- | --- |\n"
                  "| site/cp1251.htm | 1 | 10 | \xcf\xf0\xe8\xe2\xe5\xf2.htm | missing file |\n"
                  "| site/index.htm | 2 | 10 | missing.htm | missing file |\n"
                  "| site/index.htm | 3 | 10 | sub/page.htm#nowhere | missing fragment |\n"
                  "| site/index.htm | 4 | 10 | SUB/Page.htm | case differs: sub/page.htm |\n"}),
    [](const auto& param) { return std::string(param.param.format); });

struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* error; // part of standard error
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class LinksStatuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(LinksStatuses, SayWhetherAnythingIsBroken) {
    TempDir dir;
    writeSite(dir / "site");
    const std::string before = backdatedListing(dir.path());
    std::vector<std::string> arguments{"links"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ProcessResult result = runIn(dir.path(), arguments);
    EXPECT_EQ(result.exitCode, GetParam().status) << result.err;
    EXPECT_NE(result.err.find(GetParam().error), std::string::npos) << result.err;
    EXPECT_EQ(treeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinksStatuses,
    ::testing::Values(
        // Its link "../index.htm" leads out of its own folder, its root by default, but into
        // --root.
        StatusCase{"NothingBroken", {"--root", "site", "site/sub/page.htm"}, 0, ""},
        StatusCase{"ABrokenLink", {"site/index.htm"}, 1, ""},
        // Told as the other commands tell a page they cannot read; the others are still checked.
        StatusCase{"APageThatCannotBeRead",
                   {"--root", "site", "--format", "json", "gone.htm", "site/sub/page.htm"},
                   1,
                   "gone.htm: cannot open: No such file or directory\n"
                   "checked 1 page: 1 link, 0 broken; 1 page could not be read\n"},
        StatusCase{"AFolderWithoutRecursive",
                   {"site"},
                   2,
                   "/site: is a folder: use -r to take the pages under it"},
        StatusCase{"AnUnknownFormat", {"--format", "xml", "site/index.htm"}, 2, "--format: xml"},
        StatusCase{"MaskWithoutRecursive",
                   {"--mask", "*.htm", "site/index.htm"},
                   2,
                   "--mask requires --recursive"},
        StatusCase{"ARootThatIsNoFolder",
                   {"--root", "site/index.htm", "site/index.htm"},
                   2,
                   "--root: Directory is actually a file"},
        StatusCase{"TheReportNamedAsAPage",
                   {"--output", "site/index.htm", "site/sub/page.htm", "site/index.htm"},
                   2,
                   "site/index.htm: is a page of this run, which --output would write over: give "
                   "it another FILE"}),
    [](const auto& param) { return std::string(param.param.name); });

// A page a walk found is named by the folder as given and the path below it; a page named, as
// given.
TEST(LinksRun, PagesAreNamedAsTheCommandLineNamesThem) {
    TempDir dir;
    writeSite(dir / "site");
    const std::string absolute = (dir / "site").string();
    const struct {
        std::vector<std::string> arguments;
        std::string page;
    } cases[] = {
        {{"-r", "site"}, "site/index.htm"},
        {{"-r", "./site"}, "./site/index.htm"},
        {{"-r", "site/"}, "site/index.htm"},
        {{"-r", absolute}, absolute + "/index.htm"},
        {{"site/../site/index.htm"}, "site/../site/index.htm"},
        {{absolute + "/index.htm"}, absolute + "/index.htm"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"links", "--format", "csv"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runIn(dir.path(), arguments);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.out.find("\r\n" + c.page + ",2,10,missing.htm,missing file\r\n"),
                  std::string::npos)
            << c.arguments.back() << "\n"
            << result.out;
    }
}

// The report goes to its file, whole; standard output stays empty and standard error has the
// summary (and with -v a line per page). A report written inside the tree under a name the mask
// does not take is never one of its pages, even once it is there from an earlier run.
TEST(LinksRun, OutputWritesTheReportToItsFileWhichIsNoPage) {
    TempDir dir;
    writeSite(dir / "site");
    for (int run = 0; run < 2; ++run) {
        const ProcessResult result =
            runIn(dir.path(), {"links", "-v", "--output", "site/report.txt", "-r", "site"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "site/cp1251.htm: 1 broken link\n"
                              "site/index.htm: 3 broken links\n"
                              "site/sub/page.htm: no broken link\n" +
                                  std::string(kSummary));
        const std::string report = readFile(dir / "site/report.txt");
        EXPECT_TRUE(report.starts_with("site/cp1251.htm:1:10: ")) << report;
        EXPECT_TRUE(report.ends_with("\n" + std::string(kSummary))) << report;
    }
    const ProcessResult quiet =
        runIn(dir.path(), {"links", "-q", "--output", "site/report.txt", "-r", "site"});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.err, "");
}

// "/..." leads into the root: --root when given, else the folder named for the pages a walk
// found, else a page's own folder.
TEST(LinksRun, LinksFromTheRootLeadIntoTheFolderTheRunSays) {
    TempDir dir;
    writeSite(dir / "site");
    writeFile(dir / "site/sub/up.htm", "<a href=\"/index.htm\">home</a>");
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"site/sub/up.htm"}, 1},
        {{"--root", "site", "site/sub/up.htm"}, 0},
        {{"--root", "./site/", "site/sub/up.htm"}, 0},
        {{"-r", "--exclude", "page.htm", "site/sub"}, 1},
        {{"-r", "--exclude", "index.htm", "--exclude", "cp1251.htm", "--exclude", "page.htm",
          "site"},
         0},
        {{"--root", dir.path().string(), "site/sub/up.htm"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"links"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runIn(dir.path(), arguments);
        EXPECT_EQ(result.exitCode, c.status) << c.arguments.front() << "\n" << result.out;
        EXPECT_EQ(result.out.find("/index.htm \u2014 missing file") != std::string::npos,
                  c.status == 1)
            << result.out;
    }
}

// Without --web a web link is neither asked nor counted; with it, each is asked of the server
// (on 127.0.0.1, started here) and one that answers 404 is broken.
TEST(LinksRun, WebLinksAreAskedOnlyWithWeb) {
    HttpTestServer server;
    server.answer("/ok", {});
    HttpAnswer gone;
    gone.status = 404;
    server.answer("/gone", gone);
    TempDir dir;
    writeFile(dir / "page.htm", "<a href=\"" + server.url("/ok") + "\">a</a>\n<a href=\"" +
                                    server.url("/gone") + "\">b</a>\n<a href=\"page.htm\">c</a>");
    const ProcessResult local = runIn(dir.path(), {"links", "page.htm"});
    EXPECT_EQ(local.exitCode, 0) << local.err;
    EXPECT_EQ(local.out, "checked 1 page: 1 link, 0 broken\n");
    EXPECT_EQ(server.totalRequests(), 0);

    const ProcessResult web = runIn(dir.path(), {"links", "--web", "page.htm"});
    EXPECT_EQ(web.exitCode, 1) << web.err;
    EXPECT_EQ(web.out, "page.htm:2:10: " + server.url("/gone") +
                           " \u2014 HTTP 404\nchecked 1 page: 3 links, 1 broken\n");
    EXPECT_GE(server.requestCount("/ok"), 1);
    EXPECT_GE(server.requestCount("/gone"), 1);
}

} // namespace
} // namespace qb::test
