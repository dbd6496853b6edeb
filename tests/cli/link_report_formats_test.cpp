// The report formats of `links`, over a check result made by hand: each format holds the same
// facts, with its own escapes, and the bytes of a page that is not UTF-8 come through as each
// format can carry them.
#include "cli/link_report_formats.h"

#include <gtest/gtest.h>
#include <sstream>

namespace qb::cli {
namespace {

namespace fs = std::filesystem;

// The page is an index into the names handed over beside the result, not a page number: with the
// Fixture's names, 0 is site/a.htm. The detail is what a reason adds after its colon, as
// "sub/b.htm" in "case differs: sub/b.htm", and stays empty for the kinds that have nothing to
// add.
BrokenLink broken(std::size_t page, std::size_t line, std::size_t column, std::string link,
                  Breakage breakage, std::string detail = {}) {
    BrokenLink entry;
    entry.page = page;
    entry.line = line;
    entry.column = column;
    entry.link = std::move(link);
    entry.breakage = breakage;
    entry.detail = std::move(detail);
    return entry;
}

// Line and column are fixed at 7 and 3, so a web link shows as "7:3" in the expected reports. The
// detail stays empty, because the reason is worded from the answer.
BrokenLink brokenWeb(std::size_t page, std::string link, WebAnswer answer) {
    BrokenLink entry = broken(page, 7, 3, std::move(link), Breakage::web);
    entry.web = std::move(answer);
    return entry;
}

// Four pages: one with a link of each local kind, one in Windows-1251 whose link holds bytes
// that are not UTF-8 and the characters the formats escape, one without a broken link, and one
// whose web link answered 404 after a redirect. A fifth could not be read.
struct Fixture {
    // The order matters: the entries of the result refer to these names by index. The name at 3
    // has a comma and quotes, so the page field needs escapes too: CSV quotes it and doubles its
    // quotes, JSON puts backslashes before them, JUnit writes &quot;.
    std::vector<fs::path> names{"site/a.htm", "site/cp.htm", "site/ok.htm", "b,\"q\".htm",
                                "gone.htm"};
    // Goes with the unread entries, not with the names: the one reason here belongs to the one
    // unread entry, which is page 4.
    std::vector<std::string> reasons{"cannot open: No such file or directory"};
    LinkCheckResult result;

    Fixture() {
        // Counts the pages that were read, so gone.htm is left out. JUnit makes a test case of it
        // all the same, hence tests="5" there beside "4 pages" in the text.
        result.pages = 4;
        result.links = 9;
        // The reports list the entries in this order. JUnit gathers those of one page into one
        // failure, so five broken links on three pages give failures="3". Page 0 mixes kinds and
        // gets the type "broken links"; a page with a single entry gets the type of its kind.
        result.broken = {
            broken(0, 2, 10, "nothere.htm", Breakage::missingFile),
            broken(0, 3, 5, "x.htm#top", Breakage::missingFragment),
            broken(0, 4, 1, "SUB/B.HTM", Breakage::caseDiffers, "sub/b.htm"),
            broken(1, 1, 9, "\xcf\xf0|<&>\"\\\t\xd0\xb4.htm", Breakage::missingFile),
            brokenWeb(3, "http://h/x", {WebAnswer::Outcome::httpError, 404, "http://h/y", {}}),
        };
        // Page 4 is gone.htm. The null beside it carries no text, so the message JUnit gives for
        // the page has to come from the reasons.
        result.unread = {{4, nullptr}};
    }

    // A string stream translates no line ends, so the "\r\n" of CSV and the bytes that are not
    // UTF-8 are compared exactly as they were written.
    std::string written(ReportFormat format) const {
        std::ostringstream out;
        writeLinkReport(out, format, {result, names, reasons});
        return out.str();
    }
};

struct FormatCase {
    const char* name;
    ReportFormat format;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. A failure then shows the short name instead of the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// With the prefix given below, the parameterized tests run as Links/LinkReportFormats, a suite
// apart from the plain tests that share the name. A filter of "LinkReportFormats.*" therefore
// leaves them out.
class LinkReportFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LinkReportFormats, HoldTheSameFactsWithTheirOwnEscapes) {
    EXPECT_EQ(Fixture().written(GetParam().format), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkReportFormats,
    ::testing::Values(
        FormatCase{"Text", ReportFormat::text,
                   "site/a.htm:2:10: nothere.htm \u2014 missing file\n"
                   "site/a.htm:3:5: x.htm#top \u2014 missing fragment\n"
                   "site/a.htm:4:1: SUB/B.HTM \u2014 case differs: sub/b.htm\n"
                   "site/cp.htm:1:9: \xcf\xf0|<&>\"\\\t\xd0\xb4.htm \u2014 missing file\n"
                   "b,\"q\".htm:7:3: http://h/x \u2014 HTTP 404 after redirect to http://h/y\n"
                   "checked 4 pages: 9 links, 5 broken; 1 page could not be read\n"},
        FormatCase{
            "Json", ReportFormat::json,
            "{\"pages\": 4, \"links\": 9, \"broken\": [\n"
            "  {\"page\": \"site/a.htm\", \"line\": 2, \"column\": 10, \"link\": \"nothere.htm\", "
            "\"reason\": \"missing file\"},\n"
            "  {\"page\": \"site/a.htm\", \"line\": 3, \"column\": 5, \"link\": \"x.htm#top\", "
            "\"reason\": \"missing fragment\"},\n"
            "  {\"page\": \"site/a.htm\", \"line\": 4, \"column\": 1, \"link\": \"SUB/B.HTM\", "
            "\"reason\": \"case differs: sub/b.htm\"},\n"
            "  {\"page\": \"site/cp.htm\", \"line\": 1, \"column\": 9, \"link\": "
            "\"\\udccf\\udcf0|<&>\\\"\\\\\\t\xd0\xb4.htm\", \"reason\": \"missing file\"},\n"
            "  {\"page\": \"b,\\\"q\\\".htm\", \"line\": 7, \"column\": 3, \"link\": "
            "\"http://h/x\", \"reason\": \"HTTP 404 after redirect to http://h/y\"}\n"
            "]}\n"},
        FormatCase{"Csv", ReportFormat::csv,
                   "page,line,column,link,reason\r\n"
                   "site/a.htm,2,10,nothere.htm,missing file\r\n"
                   "site/a.htm,3,5,x.htm#top,missing fragment\r\n"
                   "site/a.htm,4,1,SUB/B.HTM,case differs: sub/b.htm\r\n"
                   "site/cp.htm,1,9,\"\xcf\xf0|<&>\"\"\\\t\xd0\xb4.htm\",missing file\r\n"
                   "\"b,\"\"q\"\".htm\",7,3,http://h/x,HTTP 404 after redirect to http://h/y\r\n"},
        FormatCase{"Junit", ReportFormat::junit,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<testsuites name=\"links\" tests=\"5\" failures=\"3\" errors=\"1\">\n"
                   "  <testsuite name=\"links\" tests=\"5\" failures=\"3\" errors=\"1\">\n"
                   "    <testcase classname=\"links\" name=\"site/a.htm\">\n"
                   "      <failure type=\"broken links\" message=\"3 broken links\">"
                   "2:10: nothere.htm \u2014 missing file\n"
                   "3:5: x.htm#top \u2014 missing fragment\n"
                   "4:1: SUB/B.HTM \u2014 case differs: sub/b.htm\n"
                   "</failure>\n"
                   "    </testcase>\n"
                   "    <testcase classname=\"links\" name=\"site/cp.htm\">\n"
                   "      <failure type=\"missing file\" message=\"1 broken link\">"
                   "1:9: \\xcf\\xf0|&lt;&amp;&gt;&quot;\\&#9;\xd0\xb4.htm \u2014 missing file\n"
                   "</failure>\n"
                   "    </testcase>\n"
                   "    <testcase classname=\"links\" name=\"site/ok.htm\"/>\n"
                   "    <testcase classname=\"links\" name=\"b,&quot;q&quot;.htm\">\n"
                   "      <failure type=\"web link\" message=\"1 broken link\">"
                   "7:3: http://h/x \u2014 HTTP 404 after redirect to http://h/y\n"
                   "</failure>\n"
                   "    </testcase>\n"
                   "    <testcase classname=\"links\" name=\"gone.htm\">\n"
                   "      <error message=\"cannot open: No such file or directory\"/>\n"
                   "    </testcase>\n"
                   "  </testsuite>\n"
                   "</testsuites>\n"},
        FormatCase{
            "Markdown", ReportFormat::markdown,
            "checked 4 pages: 9 links, 5 broken; 1 page could not be read\n"
            "\n"
            "| page | line | column | link | reason |\n"
            "| --- | ---: | ---: | --- | --- |\n"
            "| site/a.htm | 2 | 10 | nothere.htm | missing file |\n"
            "| site/a.htm | 3 | 5 | x.htm#top | missing fragment |\n"
            "| site/a.htm | 4 | 1 | SUB/B.HTM | case differs: sub/b.htm |\n"
            "| site/cp.htm | 1 | 9 | \xcf\xf0\\|\\<\\&\\>\"\\\\&#9;\xd0\xb4.htm | missing "
            "file |\n"
            "| b,\"q\".htm | 7 | 3 | http://h/x | HTTP 404 after redirect to http://h/y |\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// Nothing broken: the counts alone, an empty list, a header line, passing test cases.
TEST(LinkReportFormats, ACheckWithNothingBrokenGivesItsCountsAlone) {
    const std::vector<fs::path> names{"a.htm"};
    const std::vector<std::string> reasons;
    LinkCheckResult result;
    result.pages = 1;
    result.links = 1;
    const auto written = [&](ReportFormat format) {
        std::ostringstream out;
        writeLinkReport(out, format, {result, names, reasons});
        return out.str();
    };
    // One page and one link take the singular, and with no unread page the part after the
    // semicolon is gone.
    EXPECT_EQ(written(ReportFormat::text), "checked 1 page: 1 link, 0 broken\n");
    // The empty list closes on the same line; the line breaks inside the brackets come only with
    // entries.
    EXPECT_EQ(written(ReportFormat::json), "{\"pages\": 1, \"links\": 1, \"broken\": []}\n");
    EXPECT_EQ(written(ReportFormat::csv), "page,line,column,link,reason\r\n");
    EXPECT_EQ(written(ReportFormat::markdown), "checked 1 page: 1 link, 0 broken\n");
    // The search spans the end of the inner testsuite tag and the whole test case, which closes
    // itself because it holds no failure.
    EXPECT_NE(written(ReportFormat::junit)
                  .find("failures=\"0\" errors=\"0\">\n    <testcase "
                        "classname=\"links\" name=\"a.htm\"/>\n"),
              std::string::npos);
}

// Valid UTF-8 passes as it is; every byte of a sequence that is not (a lone continuation byte,
// an overlong form, a surrogate, a value past U+10FFFF, a sequence cut short) is its own escape,
// as Python's "surrogateescape" decodes it. Control characters take JSON's escapes.
TEST(LinkReportFormats, JsonEscapesEachByteThatIsNotValidUtf8) {
    // A hex escape in a C++ literal takes every hex digit that follows, so the letter after the
    // bytes is z; an a to f there would become part of the escape. The bytes ED A0 80 would be
    // U+D800 and F4 90 80 80 would be U+110000, so neither counts as a character and each byte is
    // escaped alone. 0x7F stays raw, since JSON demands escapes only below 0x20.
    const struct {
        const char* link;
        const char* json;
    } cases[] = {
        {"\xd0\xb4\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xd0\xb4\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"a\x80z", "\"a\\udc80z\""},
        {"\xc0\xaf", "\"\\udcc0\\udcaf\""},
        {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
        {"\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
        {"\xe2\x82", "\"\\udce2\\udc82\""},
        {"\xe2\x82z", "\"\\udce2\\udc82z\""},
        {"\xff\xfe", "\"\\udcff\\udcfe\""},
        {"\x01\x1f\n\r\x7f", "\"\\u0001\\u001f\\n\\r\x7f\""},
    };
    for (const auto& c : cases) {
        const std::vector<fs::path> names{"a.htm"};
        const std::vector<std::string> reasons;
        LinkCheckResult result;
        result.pages = 1;
        result.links = 1;
        result.broken = {broken(0, 1, 1, c.link, Breakage::missingFile)};
        std::ostringstream out;
        writeLinkReport(out, ReportFormat::json, {result, names, reasons});
        // The key before and the comma after pin the whole value, so a stray byte at either end of
        // the link fails the search too.
        const std::string expected = std::string("\"link\": ") + c.json + ", ";
        EXPECT_NE(out.str().find(expected), std::string::npos) << out.str();
    }
}

TEST(LinkReportFormats, WebAnswersAreWordedByHowTheyEnded) {
    using Outcome = WebAnswer::Outcome;
    // The third value is the address a redirect led to; when it is empty, "after redirect to" is
    // left out. The row for too many redirects has a status and an address, yet its reason shows
    // neither. The fourth is the error text, which follows "cannot connect" after a colon, and
    // without it the colon goes as well.
    const struct {
        WebAnswer answer;
        const char* reason;
    } cases[] = {
        {{Outcome::httpError, 404, {}, {}}, "HTTP 404"},
        {{Outcome::httpError, 500, "https://b/c", {}}, "HTTP 500 after redirect to https://b/c"},
        {{Outcome::tooManyRedirects, 301, "http://a/", {}}, "too many redirects"},
        {{Outcome::timedOut, 0, {}, {}}, "timed out"},
        {{Outcome::failed, 0, {}, "Could not resolve host: x"},
         "cannot connect: Could not resolve host: x"},
        {{Outcome::failed, 0, {}, {}}, "cannot connect"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(breakageReason(brokenWeb(0, "http://a/", c.answer)), c.reason);
    }
}

} // namespace
} // namespace qb::cli
