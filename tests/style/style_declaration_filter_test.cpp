// The style declaration filter on whole sheets: reading, kept declarations, joining, writing,
// where a sheet ends, and the gauge.
#include "style/letter_case.h"
#include "style_filter_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb {
namespace {

using test::Filtered;
using test::filterSheet;

using Switch = bool CleaningOptions::*;

// What follows a sheet in the page, and what of it the filter leaves unread.
const std::string kEndTag = "</style>\r\n<p>";
// The filter has to read the "<" of the end tag to see that the sheet is over, so what stays
// unread is `kEndTag` without its first character. The two strings must be changed together.
const std::string kAfterEndTag = "/style>\r\n<p>";

// One sheet and what the filter must make of it. The cases fill the fields by position, so a case
// that sets `on` has to spell out `unread` first, and one that sets only `off` passes an empty
// `on`.
struct SheetCase {
    // Turned into the test's name by `testName`, so names must stay distinct within one
    // instantiation; googletest refuses duplicates.
    const char* name;
    // Begins just after the style start tag and includes the end tag, unless the case is about
    // input that runs out without one.
    std::string sheet;
    std::string written;
    // Cases whose end tag has other letter case give their own rest, and those whose input runs
    // out before an end tag expect an empty one.
    std::string unread = kAfterEndTag;
    // Differences from the default `CleaningOptions`, not a full set. Margin and font-family, for
    // instance, are kept without being listed, while color needs an entry here.
    std::vector<Switch> on = {};
    std::vector<Switch> off = {};
};

// Empty on purpose: it only ties the one test body below to the instantiations that follow, each
// covering one side of the filter.
class StyleDeclarationFilterCases : public ::testing::TestWithParam<SheetCase> {};

TEST_P(StyleDeclarationFilterCases, RewriteTheSheet) {
    const SheetCase& c = GetParam();
    // Built anew for each case, so switches set by one case can't leak into the next.
    CleaningOptions options;
    for (Switch s : c.on) {
        options.*s = true;
    }
    // Applied after `on`, so a switch listed in both ends up false.
    for (Switch s : c.off) {
        options.*s = false;
    }
    // A one-byte buffer forces a refill at every character, which shows up any place where the
    // result depends on text still being in the buffer. Both sizes must give the same output and
    // leave the same rest.
    for (std::size_t bufferSize : {std::size_t{1}, TextReader::kDefaultBufferSize}) {
        const Filtered result = filterSheet(c.sheet, options, bufferSize);
        EXPECT_EQ(result.written, c.written) << "buffer " << bufferSize;
        EXPECT_EQ(result.unread, c.unread) << "buffer " << bufferSize;
    }
}

// Off by default, so a color declaration serves in many cases as the one that disappears, and as
// the one that stays where this switch is turned on.
const Switch kColor = &CleaningOptions::keepColor;
// Works the other way round from the keep switches: true drops. It covers @media and @page as well
// as @import, so cases that want at-rules written put it in `off`.
const Switch kImports = &CleaningOptions::removeStyleImports;

// A selector list is cut into pieces at spaces, a comma ending a piece is taken off, and the
// pieces are written with ", " between them. So "div p" comes out as "div, p", and in "h1 , h2"
// the lone comma leaves an empty piece, giving "h1, , h2". Tab and LF don't cut, which is why
// "h1\n\t" keeps them. A block with no selector is still a rule, with nothing before the blank.
// Rules with the same selector but no declaration in common stay separate.
INSTANTIATE_TEST_SUITE_P(
    Reading, StyleDeclarationFilterCases,
    ::testing::Values(
        SheetCase{"worked example", "body { font-family: Arial; color: red; }\r\n" + kEndTag,
                  "body \r\n{ font-family: Arial;}\r\n"},
        SheetCase{"comma list", "h1, h2 {margin: 0}" + kEndTag, "h1, h2 \r\n{ margin: 0;}\r\n"},
        SheetCase{"a separator after blanks is a piece", "h1 , h2 {margin: 0}" + kEndTag,
                  "h1, , h2 \r\n{ margin: 0;}\r\n"},
        SheetCase{"a space splits pieces", "div p {margin: 0}" + kEndTag,
                  "div, p \r\n{ margin: 0;}\r\n"},
        SheetCase{"block right after the selector",
                  "h1{color:red}" + kEndTag,
                  "h1 \r\n{ color:red;}\r\n",
                  kAfterEndTag,
                  {kColor}},
        SheetCase{"tab and LF stay in a piece", "h1\n\t{margin:0}" + kEndTag,
                  "h1\n\t \r\n{ margin:0;}\r\n"},
        SheetCase{"empty block dropped, block without selector kept",
                  "p {}\r\n{margin: 0}" + kEndTag, " \r\n{ margin: 0;}\r\n"},
        SheetCase{"rule keeping nothing dropped", "p {color: red}" + kEndTag, ""},
        SheetCase{"same selector with other declarations",
                  "p {margin: 0}\r\np {text-align: left}" + kEndTag,
                  "p \r\n{ margin: 0;}\r\np \r\n{ text-align: left;}\r\n"}),
    [](const auto& param) { return test::testName(param.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Skips, StyleDeclarationFilterCases,
    ::testing::Values(SheetCase{"comment markers around the rules",
                                "\r\n<!--\r\nbody {margin: 0}\r\n-->\r\n" + kEndTag,
                                "body \r\n{ margin: 0;}\r\n"},
                      SheetCase{"comments before and between rules",
                                "/* first */ p {margin: 0}\r\n/* note */\r\nh1 {margin: 1px}" +
                                    kEndTag,
                                "p \r\n{ margin: 0;}\r\nh1 \r\n{ margin: 1px;}\r\n"},
                      SheetCase{"a slash inside a comment ends its skip",
                                "p {margin: 0}\r\n/* a/b */ h1 {margin: 1px}" + kEndTag,
                                "p \r\n{ margin: 0;}\r\nb, */, h1 \r\n{ margin: 1px;}\r\n"},
                      SheetCase{"a comment opening between rules is skipped",
                                "p {margin: 0}\r\n<!-- h1 {margin: 1px} -->" + kEndTag,
                                "p \r\n{ margin: 0;}\r\nh1 \r\n{ margin: 1px;}\r\n"},
                      SheetCase{"a lt sign before the first rule is sheet text",
                                "<![CDATA[ h1 {margin: 1px} ]]>" + kEndTag,
                                "<![CDATA[, h1 \r\n{ margin: 1px;}\r\n"},
                      SheetCase{"another element's end tag is sheet text",
                                "p {margin: 0} </p> h1 {margin: 1px}" + kEndTag,
                                "p \r\n{ margin: 0;}\r\n</p>, h1 \r\n{ margin: 1px;}\r\n"},
                      SheetCase{"an upper-case end tag ends the sheet", "p {margin: 0}</STYLE>x",
                                "p \r\n{ margin: 0;}\r\n", "/STYLE>x"},
                      SheetCase{"a mixed-case end tag ends the sheet", "p {margin: 0}</Style>x",
                                "p \r\n{ margin: 0;}\r\n", "/Style>x"},
                      SheetCase{"without its end tag the sheet runs to the page's end",
                                "p {margin: 0}</p>text", "", ""},
                      SheetCase{"a lt sign inside a block", "p {font-family: \"<b>\"}" + kEndTag,
                                "p \r\n{ font-family: \"<b>\";}\r\n"}),
    [](const auto& param) { return test::testName(param.param.name); });

// A property name has to match whole, so "border-width" doesn't count as "width". Kept
// declarations are written in a fixed slot order, not as read: font-family, background, color
// comes out as font-family, color, background. Of several for one property the last complete one
// wins; after "margin: 0; margin: url(x" the first stays. The closing brace ends the block even
// inside an open parenthesis. An open quote hides the semicolons after it, so in "font-family: 'a;
// margin: 0" the margin is part of the unfinished text and is lost too.
INSTANTIATE_TEST_SUITE_P(
    Declarations, StyleDeclarationFilterCases,
    ::testing::Values(
        SheetCase{"width is not read inside border-width",
                  "p { border-width: 1px; width: 50%; }" + kEndTag,
                  "p \r\n{ width: 50%;}\r\n",
                  kAfterEndTag,
                  {&CleaningOptions::keepWidth},
                  {&CleaningOptions::keepBorderWidth}},
        SheetCase{"margin is not read inside margin-top",
                  "p { margin-top: 5px; margin: 0; }" + kEndTag, "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"property names ignore case",
                  "p {COLOR: red;}" + kEndTag,
                  "p \r\n{ COLOR: red;}\r\n",
                  kAfterEndTag,
                  {kColor}},
        SheetCase{"font keeps the shorthand only",
                  "p { font: 12px Arial; }\r\nh1 { font-family: webfont; }" + kEndTag,
                  "p \r\n{ font: 12px Arial;}\r\n",
                  kAfterEndTag,
                  {&CleaningOptions::keepFont},
                  {&CleaningOptions::keepFontFamily}},
        SheetCase{"quotes and parentheses hide semicolons",
                  "p {font-family: \"a;b\"; background: url(x;y.png); color: red}" + kEndTag,
                  "p \r\n{ font-family: \"a;b\"; color: red; background: url(x;y.png);}\r\n",
                  kAfterEndTag,
                  {kColor, &CleaningOptions::keepBackground}},
        SheetCase{"the last declaration of a property wins, whatever its letter case",
                  "p {margin: 0; MARGIN: 1px; text-align: left; margin: 2px}" + kEndTag,
                  "p \r\n{ text-align: left; margin: 2px;}\r\n"},
        SheetCase{"a property declared again after others, as Word writes it",
                  "p.MsoNormal {margin-bottom: 0in; font-size: 12pt; margin-bottom: .0001pt}" +
                      kEndTag,
                  "p.MsoNormal \r\n{ font-size: 12pt; margin-bottom: .0001pt;}\r\n",
                  kAfterEndTag,
                  {&CleaningOptions::keepMarginBottom}},
        SheetCase{"a later declaration left open leaves the earlier one",
                  "p {margin: 0; margin: url(x}" + kEndTag, "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"blanks kept before a semicolon, dropped at the block end",
                  "p { margin : 0 ;\r\n text-align: left \r\n}" + kEndTag,
                  "p \r\n{ text-align: left; margin : 0 ;}\r\n"},
        SheetCase{"declarations written in slot order",
                  "p { font-size: 2em; font-family: Arial; }" + kEndTag,
                  "p \r\n{ font-family: Arial; font-size: 2em;}\r\n"},
        SheetCase{"a declaration without colon names nothing",
                  "p {margin; text-align: left}" + kEndTag, "p \r\n{ text-align: left;}\r\n"},
        // Written before the others, a declaration left open would take them into itself when
        // the sheet is read again.
        SheetCase{"a declaration whose quote stays open is not kept",
                  "p {font-family: 'a; margin: 0}" + kEndTag, ""},
        SheetCase{"a declaration whose parenthesis stays open is not kept",
                  "p {margin: 0; background: url(x.png}" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n",
                  kAfterEndTag,
                  {&CleaningOptions::keepBackground}}),
    [](const auto& param) { return test::testName(param.param.name); });

// When two rules share a declaration, the earlier keeps it and takes over the later one's
// selectors. Slots are handled in turn: with a to d below, font-size brings c into a, then margin
// brings b into a, giving "a, c, b"; b still has text-align, which brings in d. Texts are compared
// with letter case ignored but blanks counted, so "margin: 0" and "margin:0" don't join. The first
// spelling is the one written. A selector already present isn't added again, though repeats within
// one rule, as in "p p", stay.
INSTANTIATE_TEST_SUITE_P(
    Joining, StyleDeclarationFilterCases,
    ::testing::Values(
        SheetCase{"a shared declaration joins the rules",
                  "p {color: red; margin: 0;}\r\nh1 {color: red;}" + kEndTag,
                  "p, h1 \r\n{ color: red; margin: 0;}\r\n",
                  kAfterEndTag,
                  {kColor}},
        SheetCase{"joins follow the slot, then the rule order",
                  "a {font-size: 1em; margin: 0}\r\nb {margin: 0; text-align: left}\r\n"
                  "c {font-size: 1em}\r\nd {text-align: left}" +
                      kEndTag,
                  "a, c, b \r\n{ font-size: 1em; margin: 0;}\r\nb, d \r\n{ text-align: left;}\r\n"},
        SheetCase{"whole texts are compared", "p {margin: 0}\r\nh1 {margin:0}" + kEndTag,
                  "p \r\n{ margin: 0;}\r\nh1 \r\n{ margin:0;}\r\n"},
        SheetCase{"repeated pieces of one rule all written",
                  "p p {margin: 0}\r\nP {margin: 0}" + kEndTag, "p, p \r\n{ margin: 0;}\r\n"},
        SheetCase{"letter case ignored, present selectors not repeated",
                  "p, h1 {margin: 0}\r\nH1 {MARGIN: 0}\r\nP {Margin: 0}" + kEndTag,
                  "p, h1 \r\n{ margin: 0;}\r\n"},
        SheetCase{"Windows-1251 letters fold",
                  "p.\xC0\xA8\x8A {font-family: \xCF\xF2}\r\n"
                  "p.\xE0\xB8\x9A {font-family: \xEF\xD2}\r\n"
                  "p.\xE0\xB8\x9A\xA3 {font-family: \xEF\xD2}" +
                      kEndTag,
                  "p.\xC0\xA8\x8A, p.\xE0\xB8\x9A\xA3 \r\n{ font-family: \xCF\xF2;}\r\n"}),
    [](const auto& param) { return test::testName(param.param.name); });

// The rules are written with the sheet's own line break: the first one between its rules or
// selector pieces. Those inside a piece or a block stay as they are and do not count.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, StyleDeclarationFilterCases,
    ::testing::Values(SheetCase{"LF",
                                "\np {margin: 0}\n@page { size: 1in }\n" + kEndTag,
                                "p \n{ margin: 0;}\n@page { size: 1in }\n",
                                kAfterEndTag,
                                {},
                                {kImports}},
                      SheetCase{"lone CR", "p {margin: 0}\rh1\r{margin: 1px}" + kEndTag,
                                "p \r{ margin: 0;}\rh1 \r{ margin: 1px;}\r"},
                      SheetCase{"a CR that ends a piece, then LF", "p\r\n{margin: 0}" + kEndTag,
                                "p \r\n{ margin: 0;}\r\n"},
                      SheetCase{"CR LF where the sheet has none",
                                "p{margin:0}h1{margin:1px}" + kEndTag,
                                "p \r\n{ margin:0;}\r\nh1 \r\n{ margin:1px;}\r\n"},
                      SheetCase{"those inside a block or a piece do not count",
                                "p\n.x {margin:\n0}\r\nh1 {margin: 1px}" + kEndTag,
                                "p\n.x \r\n{ margin:\n0;}\r\nh1 \r\n{ margin: 1px;}\r\n"}),
    [](const auto& param) { return test::testName(param.param.name); });

// At-rules are either dropped or copied as read, nested blocks included, so the "p {margin: 0}"
// inside @media isn't rewritten like a normal rule. Copied ones hold their place among the rules:
// in the third case p keeps nothing and vanishes, and @media then follows @import directly. A
// block ends at the brace matching its first one; in the last case one brace is still open at the
// end tag, so the at-rule is dropped even though at-rules are kept.
INSTANTIATE_TEST_SUITE_P(
    AtRules, StyleDeclarationFilterCases,
    ::testing::Values(
        SheetCase{"import dropped alone", "@import url(a.css);\r\nbody {margin: 0}" + kEndTag,
                  "body \r\n{ margin: 0;}\r\n"},
        SheetCase{"media block dropped whole",
                  "p {margin: 0}\r\n@media print { p {margin: 1px} h1 {margin: 2px} }\r\n"
                  "h1 {text-align: left}" +
                      kEndTag,
                  "p \r\n{ margin: 0;}\r\nh1 \r\n{ text-align: left;}\r\n"},
        SheetCase{"at-rules kept as read in their places",
                  "@import url(a.css);\r\np {color: red}\r\n@media print { p {margin: 0} }\r\n"
                  "h1 {margin: 0}\r\n@page { size: 1in }" +
                      kEndTag,
                  "@import url(a.css);\r\n@media print { p {margin: 0} }\r\n"
                  "h1 \r\n{ margin: 0;}\r\n@page { size: 1in }\r\n",
                  kAfterEndTag,
                  {},
                  {kImports}},
        SheetCase{"unfinished at-rule dropped",
                  "p {margin: 0}\r\n@media print { p {margin: 1px}" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n",
                  kAfterEndTag,
                  {},
                  {kImports}}),
    [](const auto& param) { return test::testName(param.param.name); });

// Two different endings. When the end tag comes, even inside a block or a comment, the complete
// rules are written and the unfinished one is dropped. When the input runs out first, nothing is
// written at all, not even the complete "p {margin: 0}", and nothing is left unread.
INSTANTIATE_TEST_SUITE_P(
    SheetEnd, StyleDeclarationFilterCases,
    ::testing::Values(
        SheetCase{"empty element", "</style><p>x</p>", "", "/style><p>x</p>"},
        SheetCase{"blanks only", "\r\n  " + kEndTag, ""},
        SheetCase{"block cut by the end tag", "p {margin: 0}\r\nh1 {margin: 1px" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"selector cut by the end tag", "p {margin: 0}\r\nh1 h2" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"comment cut by the end tag", "p {margin: 0}\r\n/* note" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"comment closing cut by the end tag", "p {margin: 0}\r\n--" + kEndTag,
                  "p \r\n{ margin: 0;}\r\n"},
        SheetCase{"comment opening then the end tag", "<!-- " + kEndTag, ""},
        SheetCase{"input ending inside a block", "p {margin: 0}\r\nh1 {margin: 1px", "", ""},
        SheetCase{"input ending after complete rules", "p {margin: 0}\r\n", "", ""},
        SheetCase{"input ending inside an at-rule",
                  "p {margin: 0}\r\n@media print { p {}",
                  "",
                  "",
                  {},
                  {kImports}}),
    [](const auto& param) { return test::testName(param.param.name); });

// Joining relies on this folding to treat selectors and declarations as equal whatever their
// letter case.
TEST(LetterCase, FoldsAsciiAndWindows1251Capitals) {
    // The distance between capital and small letter varies: 0x20 from 0xC0 to 0xE0, 0x10 from 0x80
    // to 0x90, only 2 from 0x81 to 0x83. One fixed offset can't cover them, so the irregular pairs
    // are listed singly.
    const std::vector<std::pair<unsigned char, unsigned char>> pairs{
        {'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xDF, 0xFF}, {0xA8, 0xB8},
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
        {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
        {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    // Small letters must fold to themselves, so that folding a text twice changes nothing. The
    // unary plus prints the byte as a number on failure.
    for (const auto& [capital, small] : pairs) {
        EXPECT_EQ(foldLetter(static_cast<char>(capital)), static_cast<char>(small)) << +capital;
        EXPECT_EQ(foldLetter(static_cast<char>(small)), static_cast<char>(small)) << +small;
    }
    // Bytes without a partner must come back unchanged. 0x40 and 0x5B stand right beside 'A' and
    // 'Z', and 0x7B right after 'z', so a range that is one too wide fails here.
    for (int other : {0x30, 0x40, 0x5B, 0x7B, 0x98, 0xB9, 0xA0, 0x1A}) {
        EXPECT_EQ(foldLetter(static_cast<char>(other)), static_cast<char>(other)) << +other;
    }
}

// Keeps every reported position in order, so a test can check the single steps and not just where
// the gauge ends.
class RecordingProgress : public ProgressSink {
  public:
    void progressChanged(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

// `count` rules that keep nothing with the default switches.
std::string rulesKeepingNothing(int count) {
    // Color is off by default, so these rules are read and counted but add no declaration that
    // would move the gauge.
    std::string sheet;
    for (int i = 0; i < count; ++i) {
        sheet += "p {color: red}\r\n";
    }
    return sheet;
}

// The 600th rule sets off two steps, and rules after it add none: 599 rules report nothing, 700
// the same as 600. From 92 both steps are taken, to 94; from 93 only one is.
TEST(StyleDeclarationFilterProgress, StepsAtRule600BelowTheirCaps) {
    struct Case {
        int rules;
        // Where the gauge stands before filtering, to bring it close to the caps.
        int start;
        std::vector<int> positions;
    };
    const std::vector<Case> cases{
        {599, 0, {}}, {600, 0, {1, 2}}, {700, 0, {1, 2}}, {600, 92, {93, 94}}, {600, 93, {94}},
    };
    const CleaningOptions options;
    for (const Case& c : cases) {
        RecordingProgress progress;
        ProgressGauge gauge(&progress);
        gauge.set(c.start);
        // Drops whatever setting the start position reported, leaving only the steps made by the
        // filter.
        progress.positions.clear();
        filterSheet(rulesKeepingNothing(c.rules) + kEndTag, options, 4096, gauge);
        EXPECT_EQ(progress.positions, c.positions) << c.rules << " rules from " << c.start;
    }
}

TEST(StyleDeclarationFilterProgress, StepsOncePerDeclarationKeptByItsFirstRule) {
    const CleaningOptions options;
    ProgressGauge gauge;
    // Four declarations, two of them joined away into the first rule.
    filterSheet("p {margin: 0; text-align: left}\r\nh1 {margin: 0}\r\nh2 {text-align: left}\r\n"
                "h3 {text-indent: 1em}" +
                    kEndTag,
                options, 4096, gauge);
    // p keeps margin and text-align, h3 keeps text-indent, and h1 and h2 are left with nothing of
    // their own after joining: 2 + 1 = 3.
    EXPECT_EQ(gauge.position(), 3);
}

// The number that counts is the rule's place in the sheet, including rules that kept nothing. That
// is why fillers can push the joining rule to the wanted place.
TEST(StyleDeclarationFilterProgress, JoinsIntoEvery150thRuleRunToTheCap) {
    const CleaningOptions options;
    for (int first : {149, 150, 151, 300, 450, 600}) {
        ProgressGauge gauge;
        // With `first` 150, 149 fillers come before "a", which makes it rule 150, and "b" then
        // joins into it.
        const std::string sheet =
            rulesKeepingNothing(first - 1) + "a {margin: 0}\r\n" + "b {margin: 0}\r\n" + kEndTag;
        filterSheet(sheet, options, 4096, gauge);
        // Otherwise the only step is the one for the single margin declaration that "a" keeps,
        // hence 1. At 149 and 151 this shows that the neighbours of a multiple don't set off the
        // run to 94.
        const int expected = first % 150 == 0 ? 94 : 1;
        EXPECT_EQ(gauge.position(), expected) << "joining into rule " << first;
    }
}

} // namespace
} // namespace qb
