// Elements and tags copied with little or no change: comments, conditional comments, html, meta
// and link tags, scripts, noscript elements and, while tables are kept whole, tables.
#include "sweep_harness.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Runs each small page through the sweep once per buffer size and compares the whole output with
// the text expected. A CopyCase carries the page, its result and the two switches that may vary;
// the parameterised test turns them into CleaningOptions for test::sweepText. Many inputs hold
// span tags as probes: they are taken out where the tag rules run and stay where an element is
// copied whole, so the spans left in the result show how far a copy reached.
struct CopyCase {
    const char* name;
    std::string input;
    std::string expected;
    // A case gives false as its fourth value when its tag has to reach the general rule. With
    // true, a TABLE start tag is lowered and a span inside the table stays; with false the tag
    // keeps its capitals and the span is dropped.
    bool keepTablesWhole = true; // removeStyleOverridesExceptTables
    // Members with defaults stay last so that a case can leave them out of its braces. The cases
    // below do so for this one, and their expected texts rely on true.
    bool removeSpanDiv = true;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CopyCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class ElementCopyRules : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ElementCopyRules, CopyAsExpected) {
    const CopyCase& c = GetParam();
    CleaningOptions options;
    options.removeStyleOverrides = false;
    options.removeStyleOverridesExceptTables = c.keepTablesWhole;
    options.removeSpanDiv = c.removeSpanDiv;
    // A tag name, a comment's end or a CR LF pair can be cut by the end of a buffer, so the result
    // must be the same wherever the cuts fall.
    for (std::size_t bufferSize : test::kBufferSizes) {
        // EXPECT lets the loop go on after a mismatch, so one run shows which buffer sizes fail
        // and which do not.
        EXPECT_EQ(test::sweepText(c.input, options, bufferSize).text, c.expected)
            << c.name << " (buffer " << bufferSize << ")";
    }
}

// Holds three things that could mislead a scan for tags: an end tag in a script comment, a bare
// less-than sign and a span inside a quoted string. Input and expected text share this constant,
// so the script must come out byte for byte, line ends included.
const std::string kScript = "<script type=\"text/javascript\">\r\n// a</b> comment\r\n"
                            "if (a < b) { document.write('<span>x</span>'); }\r\n</script>";

// In the nested table case the count goes to 1, to 2 at the inner start tag, back to 1 at the
// first end tag and to 0 at the second, so spans a and b stay and only the span around c is
// dropped. Table names match in any letter case, but a script runs on past an end tag written
// Script and stops at the lower-case one. A page ending inside a script or table is kept as it
// stands, whereas an unfinished style sheet loses its rule and gets an end tag. Case names become
// test names, so they must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementCopyRules,
    ::testing::Values(
        CopyCase{"doctype unchanged", "<!DOCTYPE html>\r\n<p>", "<!DOCTYPE html>\r\n<p>"},
        CopyCase{"comment unchanged", "<!-- x -->y", "<!-- x -->y"},
        CopyCase{"comment copied whole through its end", "<!-- a > <span>b</span> --><span>c",
                 "<!-- a > <span>b</span> -->c"},
        CopyCase{"comment holding a tag keeps its end", "<!-- title>T</title -->x<!-- <b>x</b -->",
                 "<!-- title>T</title -->x<!-- <b>x</b -->"},
        CopyCase{"the short comment forms end at once", "<!--><span>a<!---><span>b<!---->c",
                 "<!-->a<!--->b<!---->c"},
        CopyCase{"a comment may end with --!>", "<!-- x --!><span>y", "<!-- x --!>y"},
        CopyCase{"a comment the page ends in is copied", "<!-- a <span>b", "<!-- a <span>b"},
        CopyCase{"a downlevel-hidden block is one comment",
                 "<!--[if!supportLists]><span style='mso-list:Ignore'>1.</span><![endif]-->",
                 "<!--[if!supportLists]><span style='mso-list:Ignore'>1.</span><![endif]-->"},
        CopyCase{"conditional comment untouched inside, markers lowered",
                 "<!--[IF gte mso 9]><SPAN>x</SPAN><![ENDIF]-->y<span>z</span>",
                 "<!--[if gte mso 9]><SPAN>x</SPAN><![endif]-->yz"},
        CopyCase{"conditional comment end in mixed case is not recognised",
                 "<!--[if x]>a<![Endif]--><span>b</span><![endif]-->c",
                 "<!--[if x]>a<![Endif]--><span>b</span><![endif]-->c"},
        CopyCase{"html lowered", "<HTML>", "<html>"},
        CopyCase{"html attributes kept", "<HTML lang=ru>", "<html lang=ru>"},
        CopyCase{"a CR after the name becomes a space", "<META\r\nname=x>", "<meta \nname=x>"},
        CopyCase{"link lowered", "<LINK rel=stylesheet href=a.css>",
                 "<link rel=stylesheet href=a.css>"},
        CopyCase{"mixed-case meta goes to the general rule", "<Meta name=x>", "<Meta name=x>",
                 false},
        CopyCase{"script copied whole", kScript + "<span>y</span>", kScript + "y"},
        CopyCase{"upper-case script lowered at its ends", "<SCRIPT>a</b</SCRIPT>",
                 "<script>a</b</script>"},
        CopyCase{"script end tag in mixed case is not recognised",
                 "<script>a</Script><span>b</span></script>",
                 "<script>a</Script><span>b</span></script>"},
        CopyCase{"page ending inside a script", "<script>var a = '<b>'; // no end",
                 "<script>var a = '<b>'; // no end"},
        CopyCase{"page ending right after the script name", "x<script", "x<script"},
        CopyCase{"a sheet goes on past an end tag name that goes on",
                 "<style></styles><span>x</span></style><span>y</span>",
                 "<style></styles><span>x</span></style>y"},
        CopyCase{"text areas, titles and xmp copied whole",
                 "<TEXTAREA name=t style=x><span>a</span></TEXTAREA><title><span>T</title>"
                 "<xmp><p class=x></xmp><span>y</span>",
                 "<textarea name=t style=x><span>a</span></textarea><title><span>T</title>"
                 "<xmp><p class=x></xmp>y"},
        CopyCase{"noscript copied whole", "<NOSCRIPT><span>no</span></NOSCRIPT><span>y</span>",
                 "<noscript><span>no</span></noscript>y"},
        CopyCase{"table copied whole while tables are kept",
                 "<TABLE border=1><tr><td width=5><span>x</span></td></tr></TABLE><span>y</span>",
                 "<table border=1><tr><td width=5><span>x</span></td></tr></table>y"},
        CopyCase{"a nested table is counted: the copy runs through the outer end tag",
                 "<table><tr><td><table><td><span>a</span></table><td width=3><span>b</span>"
                 "</table><span>c</span>",
                 "<table><tr><td><table><td><span>a</span></table><td width=3><span>b</span>"
                 "</table>c"},
        CopyCase{"table names in any letter case, ended by a blank, / or >; only the outer ones "
                 "lowered",
                 "<TABLE><Table\tborder=1><TABLE/><td><span>a</span></TABLE ></tAbLe/>"
                 "<span>b</span></TABLE x=1><span>c</span>",
                 "<table><Table\tborder=1><TABLE/><td><span>a</span></TABLE ></tAbLe/>"
                 "<span>b</span></table x=1>c"},
        CopyCase{"longer names are no tables",
                 "<table><tables><tablex><span>a</span></table><span>b</span></tables>",
                 "<table><tables><tablex><span>a</span></table>b</tables>"},
        CopyCase{"a table tag in a comment or a quoted value counts not",
                 "<table><!-- <table> --><td title=\"<table>\"><!--[if x]></table><![endif]-->"
                 "<span>a</span></table><span>b</span>",
                 "<table><!-- <table> --><td title=\"<table>\"><!--[if x]></table><![endif]-->"
                 "<span>a</span></table>b"},
        CopyCase{"brackets that are text inside a table",
                 "<table>1 < 2 <<table></ table><span>a</span></table></table><span>b</span>",
                 "<table>1 < 2 <<table></ table><span>a</span></table></table>b"},
        CopyCase{"a page ending inside a nested table is copied as it stands",
                 "<table><table><span>a</span></table><td class=\"x",
                 "<table><table><span>a</span></table><td class=\"x"},
        CopyCase{"style sheet rewritten and closed",
                 "<STYLE>\r\nbody { font-family: Arial; color: red; }\r\n</STYLE>x",
                 "<style>body \r\n{ font-family: Arial;}\r\n</style>x"},
        CopyCase{"style start tag attributes kept",
                 "<style type=\"text/css\">\r\n<!--\r\nh1 {margin: 0}\r\n-->\r\n</style>",
                 "<style type=\"text/css\">h1 \r\n{ margin: 0;}\r\n</style>"},
        CopyCase{"empty style element eats nothing", "<style></style><p>x</p>",
                 "<style></style><p>x</p>"},
        CopyCase{"end tag dropped as it stood", "<style>h1 {margin: 0}</style  >x",
                 "<style>h1 \r\n{ margin: 0;}\r\n</style>x"},
        CopyCase{"page ending inside the sheet", "<style>h1 {margin: 0", "<style></style>"},
        CopyCase{"table goes to the general rule otherwise",
                 "<TABLE border=1><td><span>x</span></td></TABLE>",
                 "<TABLE border=1><td>x</td></TABLE>", false}),
    [](const auto& param) { return test::caseName(param.param.name); });

} // namespace
} // namespace qb
