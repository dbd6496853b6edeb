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
    TempDir dir;
    writeFile(dir / "sheet.htm", sheet);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(dir / "sheet.htm");
    out.create(dir / "out.htm");
    filterSelectors(in, out, used, choice);
    out.close();
    Filtered result{readFile(dir / "out.htm"), test::unreadRest(in)};
    in.close();
    return result;
}

// What follows the sheet's end tag, left unread.
const std::string kAfter = "\r\n</head>";

struct SheetCase {
    const char* name;
    std::string sheet;
    std::string written;
    std::string unread = kAfter;
};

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
                  "td.x \r\n{ a: b;}\r\n", ""}),
    [](const auto& param) { return test::testName(param.param.name); });

} // namespace
} // namespace qb
