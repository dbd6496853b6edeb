// The second sweep's sheet reader: which rules and selectors of a sheet stay, what is written
// between them, and where the sheet ends.
#include "style/selector_filter.h"
#include "style_filter_harness.h"

#include <gtest/gtest.h>
#include <string>

namespace qb {
namespace {

using test::Filtered;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Filters `sheet` (the input just after a style start tag) read and written through buffers of
// `bufferSize` bytes.
Filtered filterSheetSelectors(std::string_view sheet, const UsedSelectors& used,
                              const ParagraphChoice& choice, std::size_t bufferSize) {
    // Declared first and so destroyed last, after the reader and the writer that use files in it.
    TempDir dir;
    writeFile(dir / "sheet.htm", sheet);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(dir / "sheet.htm");
    out.create(dir / "out.htm");
    filterSelectors(in, out, used, choice);
    // Closing comes before the file is read back, so that bytes still in the writer's buffer are
    // counted. The reader stays open until unreadRest has shown where filterSelectors stopped.
    out.close();
    Filtered result{readFile(dir / "out.htm"), test::unreadRest(in)};
    in.close();
    return result;
}

// What follows the sheet's end tag, left unread.
const std::string kAfter = "\r\n</head>";

// One sheet with its whole expected output. The unread part defaults to kAfter, so a case names it
// only when its input ends differently.
struct SheetCase {
    const char* name;
    std::string sheet;
    std::string written;
    std::string unread = kAfter;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class SelectorFilterCases : public ::testing::TestWithParam<SheetCase> {};

// In use: td.x and h2.y, p.Main dominant, p.Rare in use but never written; a and img always.
TEST_P(SelectorFilterCases, KeepTheRulesInUse) {
    const SheetCase& c = GetParam();
    UsedSelectors used;
    for (const char* selector : {"td.x", "h2.y", "p.Main", "a", "A", "img", "IMG", "p.Rare"}) {
        used.add(selector);
    }
    const ParagraphChoice choice{true, "p.Main"};
    // Size 1 refills at each byte, 7 is one short of the eight characters of the end tag, and
    // 65536 holds a whole sheet; the result must not depend on it.
    for (std::size_t bufferSize : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        const Filtered result = filterSheetSelectors(c.sheet, used, choice, bufferSize);
        EXPECT_EQ(result.written, c.written) << "buffer " << bufferSize;
        EXPECT_EQ(result.unread, c.unread) << "buffer " << bufferSize;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorFilterCases,
    ::testing::Values(
        SheetCase{"dominant class becomes p, h1 dropped, a kept",
                  "p.Main \r\n{ margin: 0;}\r\nh1 \r\n{ font-size: 2em;}\r\n"
                  "a, td.x \r\n{ color: red;}\r\n</style>" +
                      kAfter,
                  "p \r\n{ margin: 0;}\r\na, td.x \r\n{ color: red;}\r\n</style>"},
        SheetCase{"kept selectors separated by commas",
                  "td.x, h2.y, h3 \r\n{ a: b;}\r\n</style>" + kAfter,
                  "td.x, h2.y \r\n{ a: b;}\r\n</style>"},
        SheetCase{"a rule of unwritten paragraph classes is dropped",
                  "p.Rare \r\n{ a: b;}\r\nimg \r\n{ c: d;}\r\n</style>" + kAfter,
                  "img \r\n{ c: d;}\r\n</style>"},
        SheetCase{"an empty sheet stops at its end tag", "</style></head><body>", "</style>",
                  "</head><body>"},
        SheetCase{"a sheet that kept no rule stops at its end tag", "\r\n</style>" + kAfter,
                  "</style>"},
        SheetCase{"text between rules is not written", "a {{x}}</style>" + kAfter,
                  "a {{x}</style>"},
        SheetCase{"at-rule copied whole",
                  "@media print \r\n{ a \r\n{ x;}}\r\nh1 \r\n{ y;}\r\n</style>" + kAfter,
                  "@media print \r\n{ a \r\n{ x;}}\r\n</style>"},
        SheetCase{"a closing brace that closes nothing does not end an at-rule",
                  "@x }\r\nh1 \r\n{ y;}\r\nh2.y \r\n{ z;}\r\n</style>" + kAfter,
                  "@x }\r\nh1 \r\n{ y;}\r\nh2.y \r\n{ z;}\r\n</style>"},
        SheetCase{"a lt sign is sheet text: only the end tag ends the sheet",
                  "<![CDATA[, a \r\n{ content: \"</b>\";}\r\ntd.x \r\n{ c: d;}\r\n</STYLE>" +
                      kAfter,
                  "a \r\n{ content: \"</b>\";}\r\ntd.x \r\n{ c: d;}\r\n</STYLE>"},
        SheetCase{"the rule the page ends in is dropped", "td.x \r\n{ a: b;}\r\nh2.y \r\n{ c",
                  "td.x \r\n{ a: b;}\r\n", ""},
        // What the first sweep writes comes out as a sheet it reads back the same: the line
        // breaks of a dropped rule go with it, the others stay as they stand.
        SheetCase{"a sheet whose rules are all dropped is written empty",
                  "h1 \r\n{ a: b;}\r\nh3 \r\n{ c: d;}\r\n</style>" + kAfter, "</style>"},
        SheetCase{"LF line breaks stay LF",
                  "p.Main \n{ a: b;}\nh1 \n{ c: d;}\ntd.x \n{ e: f;}\n</style>" + kAfter,
                  "p \n{ a: b;}\ntd.x \n{ e: f;}\n</style>"},
        SheetCase{"lone CR line breaks stay lone",
                  "h1 \r{ c: d;}\rimg \r{ e: f;}\r</style>" + kAfter, "img \r{ e: f;}\r</style>"},
        SheetCase{"line breaks after a kept rule and an at-rule stay",
                  "a \r\n{ x;}\r\n\r\n@page { y }\r\n\r\nh1 \r\n{ z;}\r\n\r\n</style>" + kAfter,
                  "a \r\n{ x;}\r\n\r\n@page { y }\r\n\r\n</style>"},
        SheetCase{"line breaks of a rule left unfinished go with it",
                  "a \r\n{ x;}\r\nh2.y,\r\n</style>" + kAfter, "a \r\n{ x;}\r\n</style>"},
        SheetCase{"an at sign after a rule's first selector is selector text",
                  "td.x, @media \r\n{ a: b;}\r\nh1, @x; img \r\n{ c: d;}\r\n</style>" + kAfter,
                  "td.x \r\n{ a: b;}\r\nimg \r\n{ c: d;}\r\n</style>"}),
    [](const auto& param) { return test::testName(param.param.name); });

// While no paragraph class is counted the rule for all paragraphs stays: on a page cleaned before,
// it is what the dominant class's rule became. Once a class is counted, "p" is a bare element name
// like any other and its rule goes.
TEST(SelectorFilter, KeepsTheRuleForAllParagraphsOnlyWhileNoParagraphClassIsCounted) {
    const std::string sheet =
        "p, li.x \r\n{ a: b;}\r\np \r\n{ c: d;}\r\nP \r\n{ e: f;}\r\n</style>";
    UsedSelectors used;
    used.add("li.x");
    ParagraphChoice unclassed;
    unclassed.unclassed = true;
    const ParagraphChoice counted{true, "p.Main"};
    for (std::size_t bufferSize : {std::size_t{1}, std::size_t{65536}}) {
        EXPECT_EQ(filterSheetSelectors(sheet, used, unclassed, bufferSize).written,
                  "p, li.x \r\n{ a: b;}\r\np \r\n{ c: d;}\r\n</style>")
            << "buffer " << bufferSize;
        EXPECT_EQ(filterSheetSelectors(sheet, used, counted, bufferSize).written,
                  "li.x \r\n{ a: b;}\r\n</style>")
            << "buffer " << bufferSize;
    }
}

// Paragraphs inside tables kept whole keep their classes: those classes' rules stay as written,
// but the dominant class is still written as "p", which covers its paragraphs everywhere.
TEST(SelectorFilter, KeepsTheRulesOfParagraphClassesThatParagraphsKeep) {
    const std::string sheet = "p.Cell \r\n{ a;}\r\np.Main, p.Cell \r\n{ b;}\r\np.Rare \r\n{ c;}"
                              "\r\n</style>";
    UsedSelectors used;
    used.add("p.Main");
    ParagraphChoice choice{true, "p.Main"};
    choice.keptClasses = {"p.Cell", "p.Main"};
    for (std::size_t bufferSize : {std::size_t{1}, std::size_t{65536}}) {
        EXPECT_EQ(filterSheetSelectors(sheet, used, choice, bufferSize).written,
                  "p.Cell \r\n{ a;}\r\np, p.Cell \r\n{ b;}\r\n</style>")
            << "buffer " << bufferSize;
    }
}

} // namespace
} // namespace qb
