// Style override removal: the class rule of the first sweep, the selector tables, and the second
// sweep over paragraphs and style sheets.
#include "cleaning/cleaning_command.h"
#include "sweep_harness.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The classes of paragraphs and those of other tags are recorded apart, because paragraph classes
// are counted to find a dominant one while for the others it is enough that they occur.
struct ClassCase {
    const char* name;
    std::string input;
    std::string expected;
    // A selector counted twice is listed twice.
    std::vector<std::string> paragraphClasses; // "p.x" selectors counted, in order
    // A pair is listed once however often the page has it, with tag and class in the page's own
    // case: <TD CLASS=X> gives "TD.X".
    std::vector<std::string> usedSelectors;    // tag.class pairs recorded, in order
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassRule : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassRule, CutsTagsToNameAndClassAndRecordsTheClass) {
    const ClassCase& c = GetParam();
    // Files, sweep and tables are all made anew for each buffer size, as counts left from one pass
    // would double those of the next.
    for (std::size_t bufferSize : test::kBufferSizes) {
        TempDir dir;
        writeFile(dir / "page.htm", c.input);
        TextReader in(bufferSize);
        ByteWriter out(bufferSize);
        in.open(dir / "page.htm");
        out.create(dir / "out");
        CleaningOptions options;
        options.removeStyleOverrides = true;
        // Off, so that tags inside tables are cut down like the rest. It is on by default.
        options.removeStyleOverridesExceptTables = false;
        ProgressGauge gauge;
        SelectorTables tables;
        SweepState state(in, out, options, gauge);
        // The tables are attached by hand, and before run(), because this test looks at the
        // records as well as at the text.
        state.tables = &tables;
        FirstSweep(state).run();
        // The writer is closed first, so that the whole output is on disk when it is read.
        out.close();
        EXPECT_EQ(readFile(dir / "out"), c.expected) << c.name << " (buffer " << bufferSize << ")";
        std::vector<std::string> paragraphs;
        for (const auto& entry : tables.paragraphClasses.entries()) {
            // Unfolds the counts into a flat list that compares easily: "p.a" with a count of 2
            // becomes "p.a", "p.a". Repeats therefore stand together, whatever the order on the
            // page.
            for (std::uint64_t i = 0; i < entry.count; ++i) {
                paragraphs.push_back(entry.selector);
            }
        }
        EXPECT_EQ(paragraphs, c.paragraphClasses) << c.name;
        EXPECT_EQ(tables.usedSelectors.entries(), c.usedSelectors) << c.name;
    }
}

// In the first case align and style go, class=Main stays and "p.Main" is counted. Selectors take
// the class value as written, quotes included, so class="Main text" is recorded as p."Main text".
// Of a style attribute only the declarations that hide something are kept:
// "color:red;mso-hide:all; DISPLAY:none !important" shrinks to "mso-hide:all;DISPLAY:none
// !important". A tag the page does not finish is copied unchanged and records nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassRule,
    ::testing::Values(
        ClassCase{"paragraph keeps its class only",
                  "<p align=center class=Main style=x>t",
                  "<p class=Main>t",
                  {"p.Main"},
                  {}},
        ClassCase{"cell keeps its class", "<td width=10 class=x>", "<td class=x>", {}, {"td.x"}},
        ClassCase{"upper-case attribute", "<TD CLASS=X>", "<TD class=X>", {}, {"TD.X"}},
        ClassCase{"no class leaves the bare tag", "<div align=center>x", "<div>x", {}, {}},
        ClassCase{"paragraphs without a class are not counted",
                  "<p><p align=left><p class=a>",
                  "<p><p><p class=a>",
                  {"p.a"},
                  {}},
        ClassCase{"quoted class with a space",
                  "<p class=\"Main text\" id=1>",
                  "<p class=\"Main text\" id=1>",
                  {"p.\"Main text\""},
                  {}},
        ClassCase{
            "apostrophes quote too", "<div class='a b'>", "<div class='a b'>", {}, {"div.'a b'"}},
        ClassCase{"what a site works by stays, in page order, as written",
                  "<form action=\"/s\" method=get style=m><INPUT TYPE=\"text\" NAME=\"q\" size=20 "
                  "value='a b' class=f disabled>",
                  "<form action=\"/s\" method=get><INPUT TYPE=\"text\" NAME=\"q\" value='a b' "
                  "class=f disabled>",
                  {},
                  {"INPUT.f"}},
        ClassCase{
            "ids, frames, maps and table structure",
            "<h2 id=\"intro\" class=x style=\"color:red\"><frame src=\"m.htm\" name=m "
            "scrolling=no><area shape=rect coords=\"0,0,5,5\" href=\"a.htm\" alt=A>"
            "<td colspan=2 width=9 headers=\"h1\">",
            "<h2 id=\"intro\" class=x><frame src=\"m.htm\" name=m scrolling=no><area "
            "shape=rect coords=\"0,0,5,5\" href=\"a.htm\" alt=A><td colspan=2 headers=\"h1\">",
            {},
            {"h2.x"}},
        ClassCase{"mixed-case presentation is not recognised and stays",
                  "<div Id=x Width=3 ID=z>",
                  "<div Id=x Width=3 ID=z>",
                  {},
                  {}},
        ClassCase{"a class inside another value is not the attribute",
                  "<td code=\"applet.class\" width=3>text",
                  "<td code=\"applet.class\">text",
                  {},
                  {}},
        ClassCase{"a quoted value runs through its closing quote, brackets and all",
                  "<td class=\"x>y\" onclick=\"if (a>b) go()\" width=3>text",
                  "<td class=\"x>y\" onclick=\"if (a>b) go()\">text",
                  {},
                  {"td.\"x>y\""}},
        ClassCase{"a tag whose quote the page leaves open is copied as it stands",
                  "<td class=\"x width=3>text",
                  "<td class=\"x width=3>text",
                  {},
                  {}},
        ClassCase{"a hiding style keeps its hiding declarations alone",
                  "<p class=MsoToc1 style=\"color:red;mso-hide:all; DISPLAY:none !important\">"
                  "<div style=visibility:hidden><div style='margin:0'>",
                  "<p class=MsoToc1 style=\"mso-hide:all;DISPLAY:none !important\">"
                  "<div style=visibility:hidden><div>",
                  {"p.MsoToc1"},
                  {}},
        ClassCase{"handlers, sandbox, titles and accessibility stay; body's colours go",
                  "<iframe sandbox src=f.htm width=5 title=T><body text=black lang=ru "
                  "link=blue onload=\"go()\"><td text=x accesskey=2 aria-label=\"a>b\" "
                  "data-x=\"1>0\" role=cell nowrap>",
                  "<iframe sandbox src=f.htm title=T><body lang=ru onload=\"go()\"><td text=x "
                  "accesskey=2 aria-label=\"a>b\" data-x=\"1>0\" role=cell>",
                  {},
                  {}},
        ClassCase{"class value at the bracket", "<font class=x>", "<font class=x>", {}, {"font.x"}},
        ClassCase{"a tag pair recorded once",
                  "<b class=x><b class=x>",
                  "<b class=x><b class=x>",
                  {},
                  {"b.x"}},
        ClassCase{"page ending inside the class value", "<p class=Ma", "<p class=Ma", {}, {}},
        ClassCase{"page ending before the class", "<p align=x", "<p align=x", {}, {}}),
    [](const auto& param) { return test::caseName(param.param.name); });

TEST(SelectorTables, AClassIsDominantAboveFortyPercent) {
    // Three uses of five are 60 percent, above the limit.
    SelectorTables threeOfFive;
    for (int i = 0; i < 3; ++i) {
        threeOfFive.paragraphClasses.countUse("p.Main");
    }
    threeOfFive.paragraphClasses.countUse("p.A");
    threeOfFive.paragraphClasses.countUse("p.B");
    // The call does two things: it returns the choice and it adds to usedSelectors what the second
    // sweep has to keep.
    const ParagraphChoice dominant = threeOfFive.prepareSecondSweep();
    EXPECT_TRUE(dominant.dominant);
    EXPECT_EQ(dominant.dominantClass, "p.Main");
    // With a dominant class, only that one of the counted paragraph classes joins the selectors in
    // use; p.A and p.B are left out. The selectors for anchors and images are added in both cases.
    EXPECT_EQ(threeOfFive.usedSelectors.entries(),
              (std::vector<std::string>{"p.Main", "a", "A", "img", "IMG"}));

    // Two uses of five are exactly 40 percent, which is not enough: the share has to be greater.
    SelectorTables twoOfFive;
    for (const char* s : {"p.Main", "p.Main", "p.A", "p.B", "p.C"}) {
        twoOfFive.paragraphClasses.countUse(s);
    }
    const ParagraphChoice none = twoOfFive.prepareSecondSweep();
    EXPECT_FALSE(none.dominant);
    // Without a dominant class all counted classes are in use, in the order they were first
    // counted.
    EXPECT_EQ(twoOfFive.usedSelectors.entries(),
              (std::vector<std::string>{"p.Main", "p.A", "p.B", "p.C", "a", "A", "img", "IMG"}));
}

// Input and expected output of the second sweep alone; the records it goes by are the same for all
// cases and are built in the test.
struct SheetCase {
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondSweepCases : public ::testing::TestWithParam<SheetCase> {};

// In use: td.x and h2.y, p.Main dominant, p.Rare counted but not dominant; a and img always.
TEST_P(SecondSweepCases, RewriteParagraphsAndTrimSheets) {
    const SheetCase& c = GetParam();
    // Filled by hand in place of a first sweep, once for each case; the passes with different
    // buffer sizes share them.
    SelectorTables tables;
    // Three uses against one of p.Rare make 75 percent, so p.Main is dominant.
    for (int i = 0; i < 3; ++i) {
        tables.paragraphClasses.countUse("p.Main");
    }
    tables.paragraphClasses.countUse("p.Rare");
    tables.usedSelectors.add("td.x");
    tables.usedSelectors.add("h2.y");
    // Must come after the counts, since the choice is made from what has been counted so far.
    const ParagraphChoice choice = tables.prepareSecondSweep();
    // Added only now because the call above, having found a dominant class, leaves p.Rare out.
    tables.usedSelectors.add("p.Rare"); // in use, but never written
    for (std::size_t bufferSize : test::kBufferSizes) {
        EXPECT_EQ(test::secondSweepText(c.input, tables.usedSelectors, choice, bufferSize),
                  c.expected)
            << c.name << " (buffer " << bufferSize << ")";
    }
}

// Each of the three rules meets a different fate: p.Main is dominant and becomes plain "p", h1 is
// not in use and goes, and "a, td.x" stays because its selectors are in use.
const std::string kSheet = "<style>p.Main \r\n{ margin: 0;}\r\nh1 \r\n{ font-size: 2em;}\r\n"
                           "a, td.x \r\n{ color: red;}\r\n</style>";

// The sheet's own cases are those of the selector filter (tests/style/); here the sweep hands it
// the sheet and the records.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondSweepCases,
    ::testing::Values(
        SheetCase{"paragraph tags lose their attributes", "<p class=Main>a<P class=x>b<p>c",
                  "<p>a<p>b<p>c"},
        SheetCase{"paragraphs keep what a site works by",
                  "<p id=\"p1\" class=Main dir=rtl>a<P\r\nID=p2>b",
                  "<p id=\"p1\" dir=rtl>a<p ID=p2>b"},
        SheetCase{"sheet judged by the selectors in use and the dominant class", kSheet,
                  "<style>p \r\n{ margin: 0;}\r\na, td.x \r\n{ color: red;}\r\n</style>"},
        SheetCase{"start tag attributes dropped",
                  "<STYLE type=\"text/css\">a \r\n{ x;}\r\n</STYLE>",
                  "<style>a \r\n{ x;}\r\n</STYLE>"},
        SheetCase{"style inside a conditional comment untouched",
                  "<!--[if gte mso 9]><style>h1 \r\n{ y;}\r\n</style><![endif]-->",
                  "<!--[if gte mso 9]><style>h1 \r\n{ y;}\r\n</style><![endif]-->"},
        SheetCase{"paragraphs keep a hiding style and quoted brackets",
                  "<p class=Main style='display:none' title=\"a>b\">a",
                  "<p style='display:none' title=\"a>b\">a"},
        SheetCase{"a text area's text untouched", "<textarea><p class=Main>a</textarea><p class=x>",
                  "<textarea><p class=Main>a</textarea><p>"},
        SheetCase{"a sheet goes on past an end tag name that goes on",
                  "<style></styleX><p class=x></style><p class=x>",
                  "<style></styleX><p class=x></style><p>"},
        SheetCase{"a style inside a comment untouched",
                  "<!-- <p class=x> <style>h1 \r\n{ y;}\r\n</style> -->",
                  "<!-- <p class=x> <style>h1 \r\n{ y;}\r\n</style> -->"},
        SheetCase{"other tags unchanged", "<td class=x width=5>", "<td class=x width=5>"},
        SheetCase{"a table kept whole is copied whole again, nested tables counted",
                  "<table class=t><td><p class=Main align=left>a<table><p class=x></table>"
                  "<p class=Rare>b<style>h1 \r\n{ y;}\r\n</style></table><p class=Main>c",
                  "<table class=t><td><p class=Main align=left>a<table><p class=x></table>"
                  "<p class=Rare>b<style>h1 \r\n{ y;}\r\n</style></table><p>c"}),
    [](const auto& param) { return test::caseName(param.param.name); });

// Several pages cleaned by one command share the records: a class dominant only across the
// whole set decides for every page after the counts that make it so.
TEST(StyleOverrideCommand, PagesOfOneRunShareTheTablesAndReplaceOnce) {
    TempDir dir;
    // In a.htm alone Main would be dominant with 2 of 3. Together with b.htm it has only 2 of 6,
    // and B leads with 3.
    writeFile(dir / "a.htm", "<p class=Main>1<p class=Main>2<p class=A>3");
    writeFile(dir / "b.htm", "<p class=B>4<p class=B>5<p class=B align=left>6");
    writeFile(dir / "c.htm", "<td width=2 class=x>7");
    CleaningOptions options;
    options.removeStyleOverrides = true;
    options.removeStyleOverridesExceptTables = false;
    // Declared outside the commands, so the second run goes on with the records of the first.
    SelectorTables tables;
    CommandSetup setup;
    setup.tables = &tables;
    CleaningCommand(options, setup).run({dir / "a.htm", dir / "b.htm"});
    // The first run strips all three paragraphs, those of class Main and A as well: the second
    // sweep takes the class from each paragraph outside a kept table, dominant or not.
    EXPECT_EQ(readFile(dir / "a.htm"), "<p>1<p>2<p>3");
    // a.htm is cleaned again, but its paragraphs have no class left and add nothing to the counts.
    CleaningCommand(options, setup).run({dir / "c.htm", dir / "a.htm"});

    EXPECT_EQ(readFile(dir / "b.htm"), "<p>4<p>5<p>6");
    // The backup holds the page as it was before any sweep, with its classes and the align
    // attribute.
    EXPECT_EQ(readFile(dir / "b.htm~"), "<p class=B>4<p class=B>5<p class=B align=left>6");
    // The class of a cell stays on the tag; only paragraphs lose theirs in the second sweep.
    EXPECT_EQ(readFile(dir / "c.htm"), "<td class=x>7");
    // The backup keeps a.htm as it was before the first run.
    EXPECT_EQ(readFile(dir / "a.htm~"), "<p class=Main>1<p class=Main>2<p class=A>3");
    // a.htm counted twice, b.htm once: Main 2+0+0, A 1, B 3 -> B has 3 of 6 and is dominant.
    std::vector<std::pair<std::string, std::uint64_t>> counts;
    // Copied into pairs, which can be compared with a literal list in one step.
    for (const auto& e : tables.paragraphClasses.entries()) {
        counts.emplace_back(e.selector, e.count);
    }
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::uint64_t>>{
                          {"p.Main", 2}, {"p.A", 1}, {"p.B", 3}}));
    // Recorded by the second run, in the same tables as the paragraph counts of the first.
    EXPECT_TRUE(tables.usedSelectors.contains("td.x"));
    // One backup for each page, even for a.htm, which was cleaned twice, and no working file left
    // behind.
    EXPECT_EQ(test::listFolder(dir.path()), "a.htm a.htm~ b.htm b.htm~ c.htm c.htm~");
}

// With tables kept whole, a table's tags keep every attribute, nested tables included, and its
// classes are recorded as kept: their rules stay, a paragraph class's as written, and its
// paragraphs are not counted. Tags outside tables are cut down as usual.
TEST(StyleOverrideCommand, TablesKeptWholeKeepTheirClassesAndTheirRules) {
    TempDir dir;
    // The sheet has one rule for each situation: table.t and td.x are used by the outer table,
    // p.Cell by the nested one, p.Rare by the outer table after the nested one has ended, and
    // div.z and p.Main outside. The paragraph with Rare shows whether nested tables are counted,
    // since the first </table> must not end the outer one.
    writeFile(dir / "a.htm",
              "<style>\ntable.t {margin: 0}\ntd.x {margin: 1px}\np.Cell {margin: 2px}\n"
              "p.Main {margin: 3px}\np.Rare {margin: 4px}\ndiv.z {margin: 5px}\n</style>\n"
              "<TABLE class=t><tr><td width=5 class=x><table><td><p class=Cell>y</table>"
              "<p class=Rare align=left>z</td></tr></TABLE>"
              "<div width=3 class=z><p class=Main align=left>t<p class=Main>u");
    CleaningOptions options; // removeStyleOverridesExceptTables is on by default
    SelectorTables tables;
    CommandSetup setup;
    setup.tables = &tables;
    CleaningCommand(options, setup).run({dir / "a.htm"});
    // All six rules survive, laid out anew with the brace on a line of its own. Only p.Main loses
    // its class, being dominant with 2 of 2 counted uses; p.Cell and p.Rare must keep theirs
    // because the paragraphs in the table still carry them. The outer table's tags are written in
    // lower case, but their attributes stay, width=5 and align=left included. Outside, the div
    // loses its width and the paragraphs all they had.
    EXPECT_EQ(readFile(dir / "a.htm"),
              "<style>table.t \n{ margin: 0;}\ntd.x \n{ margin: 1px;}\np.Cell \n{ margin: 2px;}\n"
              "p \n{ margin: 3px;}\np.Rare \n{ margin: 4px;}\ndiv.z \n{ margin: 5px;}\n</style>\n"
              "<table class=t><tr><td width=5 class=x><table><td><p class=Cell>y</table>"
              "<p class=Rare align=left>z</td></tr></table><div class=z><p>t<p>u");
    // The first three were recorded while the page was read, the kept table's classes among them.
    // The rest were added when the second sweep was prepared.
    EXPECT_EQ(
        tables.usedSelectors.entries(),
        (std::vector<std::string>{"table.t", "td.x", "div.z", "p.Main", "a", "A", "img", "IMG"}));
    // Paragraph classes inside kept tables have a list of their own, so their rules can be kept
    // without their uses weighing in the choice of a dominant class.
    EXPECT_EQ(tables.keptParagraphClasses.entries(),
              (std::vector<std::string>{"p.Cell", "p.Rare"}));
    // Asserted rather than expected, because front() below needs an entry to be there.
    ASSERT_EQ(tables.paragraphClasses.entries().size(), 1U);
    // The two paragraphs outside the table; had Cell and Rare been counted, there would be three
    // entries.
    EXPECT_EQ(tables.paragraphClasses.entries().front().count, 2U);
}

} // namespace
} // namespace qb
