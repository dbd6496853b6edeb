// The image, anchor and class rules find their attribute only as a whole attribute name, never
// inside another attribute's value or inside a longer name. Run with the default switches, under
// which the class rule takes every tag outside tables.
#include "cleaning/selector_tables.h"
#include "sweep_harness.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// One page fragment and what the first sweep has to make of it. The rows fall into three groups,
// for the class, image and anchor rules; the image and anchor rows leave recorded empty, because
// only the class rule fills it.
struct AttributeCase {
    // Also becomes the test's own name through test::caseName(), so it must differ from row to
    // row: GoogleTest does not accept two tests of one name in an instantiation.
    const char* name;
    // A std::string and not a character pointer, since one row holds a zero byte right after
    // "alt=". That row passes its length, 44, explicitly; a plain literal would be cut at the
    // zero.
    std::string input;
    // The whole output, also where the page breaks off inside a tag. The class rule then writes
    // nothing of the unfinished attribute, so a div ending in "title=" comes out as the bare tag
    // start, while an img ending in "alt=" comes out unchanged, because the image rule keeps that
    // attribute.
    std::string expected;
    std::vector<std::string> recorded; // tag.class pairs the class rule records, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const AttributeCase& c, std::ostream* os) {
    *os << c.name;
}

class AttributeSearchCases : public ::testing::TestWithParam<AttributeCase> {};

// Repeats each row for all of kBufferSizes, because a refill of the buffer may cut a name, a
// quoted value or a run of blanks at another place each time, and neither the output nor the
// records may depend on where.
TEST_P(AttributeSearchCases, KeepsTheAttributeNamedSo) {
    const AttributeCase& c = GetParam();
    const CleaningOptions options;
    for (std::size_t bufferSize : test::kBufferSizes) {
        ProgressGauge gauge;
        // New tables for each pass, so that records from the previous buffer size cannot mix with
        // this one's.
        SelectorTables tables;
        const std::string swept =
            test::sweepFile(c.input, options, gauge, bufferSize, [&](SweepState& state) {
                state.tables = &tables;
                FirstSweep(state).run();
            });
        // EXPECT and not ASSERT, so the remaining buffer sizes still run after a mismatch, and the
        // message names the size that failed.
        EXPECT_EQ(swept, c.expected) << c.name << " (buffer " << bufferSize << ")";
        EXPECT_EQ(tables.usedSelectors.entries(), c.recorded)
            << c.name << " (buffer " << bufferSize << ")";
    }
}

// Three rows traced. For a div with xclass=a class=b, the name xclass is read whole, differs from
// class and goes with its value; class=b stays and div.b is recorded. For a div with title="a>b"
// class=c, the bracket ends the tag despite the quotes, so a bare div is left, the rest passes as
// text and nothing is recorded. For an img with blanks around its equals signs, those blanks stay,
// the line break and tab before src shrink to one space, and width=3 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeSearchCases,
    ::testing::Values(
        // The class rule.
        AttributeCase{"class inside an id value",
                      "<section id=\"the-dircmp-class\">t",
                      "<section id=\"the-dircmp-class\">t",
                      {}},
        AttributeCase{
            "class inside a file name", "<applet code=\"applet.class\">t", "<applet>t", {}},
        AttributeCase{
            "class ending a longer name", "<div xclass=a class=b>", "<div class=b>", {"div.b"}},
        AttributeCase{"upper-case class as a value",
                      "<div title=\"CLASS\" class=k>",
                      "<div class=k>",
                      {"div.k"}},
        AttributeCase{"class starting an unquoted value",
                      "<td background=classic.gif class=y>",
                      "<td class=y>",
                      {"td.y"}},
        AttributeCase{"class starting a quoted value",
                      "<td background=\"classic.gif\" class=y>",
                      "<td class=y>",
                      {"td.y"}},
        AttributeCase{"class inside an apostrophe-quoted value",
                      "<div title='a class b' class=c>",
                      "<div class=c>",
                      {"div.c"}},
        AttributeCase{"a quote inside an unquoted value is an ordinary byte",
                      "<div title=a\"class class=c>",
                      "<div class=c>",
                      {"div.c"}},
        AttributeCase{"upper-case names", "<TD TITLE=\"class\" CLASS=X>", "<TD class=X>", {"TD.X"}},
        AttributeCase{"a name right after a closing quote",
                      "<div title=\"x\"class=c>",
                      "<div class=c>",
                      {"div.c"}},
        AttributeCase{"the tag ends at a bracket inside quotes",
                      "<div title=\"a>b\" class=c>",
                      "<div>b\" class=c>",
                      {}},
        AttributeCase{"no class but in values", "<div title=\"class\" lang=class>t", "<div>t", {}},
        AttributeCase{"page ending inside a quoted value", "<div title=\"class", "<div", {}},
        AttributeCase{"page ending inside a name", "<div title=x cla", "<div", {}},
        AttributeCase{"page ending after the equals sign", "<div title=", "<div", {}},

        // The image rule.
        AttributeCase{"src as an alt text",
                      "<img alt=\"src\" width=1 src=\"a.gif\">",
                      "<img alt=\"src\" src=\"a.gif\">",
                      {}},
        AttributeCase{"srcset before src",
                      "<img srcset=\"a.png 2x\" src=\"b.png\">",
                      "<img src=\"b.png\">",
                      {}},
        AttributeCase{"data-src before src",
                      "<img data-src=\"lazy.gif\" src=\"a.gif\">",
                      "<img src=\"a.gif\">",
                      {}},
        AttributeCase{"an attribute without a value", "<img ismap src=x>", "<img src=x>", {}},
        AttributeCase{"blanks around the equals signs",
                      "<img alt = \"src\"\r\n\tsrc = \"a.gif\" width=3>",
                      "<img alt = \"src\" src = \"a.gif\">",
                      {}},
        AttributeCase{
            "src right after a closing quote", "<img title=\"x\"src=\"y\">", "<img src=\"y\">", {}},
        AttributeCase{"an empty name before its value", "<img =src src=a>", "<img src=a>", {}},
        AttributeCase{"a kept attribute a browser would read otherwise is dropped",
                      std::string("<img alt=\0 src=\"a.gif\" id=i\x01 ismap\x02 width=1>", 44),
                      "<img>",
                      {}},
        AttributeCase{"upper-case source after a value naming it",
                      "<IMG TITLE='SRC' SRC=\"a.gif\">",
                      "<img src=\"a.gif\">",
                      {}},
        AttributeCase{"image with src only in values",
                      "<img alt=\"src\" title=src>t",
                      "<img alt=\"src\">t",
                      {}},
        AttributeCase{"image ending inside a quoted value", "<img alt=\"src", "<img", {}},
        AttributeCase{"image ending inside a name", "<img title=x sr", "<img", {}},
        AttributeCase{
            "image ending right after its source's name", "<img title=x src", "<img src", {}},
        AttributeCase{"image ending after the equals sign", "<img alt=", "<img alt=", {}},
        AttributeCase{
            "image ending right after a kept value", "<img id=i alt=x", "<img id=i alt=x", {}},

        // The anchor rule.
        AttributeCase{
            "href in a title", "<a title=\"see href\" href=\"b\">y</a>", "<a href=\"b\">y</a>", {}},
        AttributeCase{
            "hreflang before href", "<a hreflang=en href=\"b\">y</a>", "<a href=\"b\">y</a>", {}},
        AttributeCase{
            "name after a title", "<a title=n1 name=\"top\">y</a>", "<a name=\"top\">y</a>", {}},
        AttributeCase{"name inside a longer name",
                      "<a classname=x href=\"b\">y</a>",
                      "<a href=\"b\">y</a>",
                      {}},
        AttributeCase{"anchor with href and name only in values",
                      "<a title=\"href name\">y</a>",
                      "<a>y</a>",
                      {}},
        AttributeCase{"anchor ending inside a quoted value", "<a title=\"href", "<a", {}},
        AttributeCase{"anchor ending after the equals sign", "<a href=", "<a href=", {}}),
    [](const auto& param) { return test::caseName(param.param.name); });

} // namespace
} // namespace qb
