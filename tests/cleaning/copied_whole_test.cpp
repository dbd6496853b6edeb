// Scripts, noscript elements, inline graphics and formulas (svg, math) and "<?" instructions pass
// both sweeps whole: no rule of either sweep looks inside them, while the tags around them are
// cleaned as usual.
#include "sweep_harness.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// One combination of the two style override switches. The test copies both into fresh
// CleaningOptions and lets removesStyleOverrides() decide which expected text applies, so a row
// states no expectation of its own.
struct SwitchSet {
    const char* name;
    bool removeStyleOverrides;
    bool removeStyleOverridesExceptTables;
};

const SwitchSet kSwitchSets[]{
    {"defaults", false, true},
    {"overrides off", false, false},
    {"overrides everywhere", true, false},
};

// The pass as the command runs it: the first sweep and, while style overrides are removed, the
// second one over its result.
std::string cleanText(std::string_view page, const CleaningOptions& options,
                      std::size_t bufferSize) {
    ProgressGauge gauge;
    // Made anew for each call, so selectors met with one buffer size or switch set can't affect
    // the next result. It is declared outside the lambda because the second sweep needs it after
    // the first one's state is gone.
    SelectorTables tables;
    const std::string first =
        test::sweepFile(page, options, gauge, bufferSize, [&](SweepState& state) {
            // Set before run(), so that the sweep works on the same tables that
            // prepareSecondSweep() reads below.
            state.tables = &tables;
            FirstSweep(state).run();
        });
    if (!options.removesStyleOverrides()) {
        return first;
    }
    // Must follow the first sweep: the choice rests on the whole page, and a sheet rule can stand
    // before the tags that use its selector.
    const ParagraphChoice choice = tables.prepareSecondSweep();
    return test::secondSweepText(first, tables.usedSelectors, choice, bufferSize);
}

struct WholeCase {
    const char* name;
    std::string block;     // comes out as it went in
    // Leaves out kAfter, which an unclosed block would swallow: after "<svg ...><rect width=1" the
    // following div would count as part of the svg and stay uncleaned.
    bool endsPage = false; // the page ends with the block
};

// Found by gtest through the argument's namespace; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.name;
}

// Around each block, tags that are cut down whenever style overrides are removed.
const std::string kBefore = "<p align=center class=Main>a\r\n";
const std::string kBeforeCleaned = "<p>a\r\n";
// Its align attribute shows that cleaning resumes after the block: if a sweep overran the block's
// end, "<div align=left>" would come out uncut.
const std::string kAfter = "\r\n<div align=left>b</div>";
const std::string kAfterCleaned = "\r\n<div>b</div>";

class CopiedWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(CopiedWhole, InBothSweepsWhileTheTagsAroundAreCleaned) {
    const WholeCase& c = GetParam();
    const std::string page = kBefore + c.block + (c.endsPage ? "" : kAfter);
    for (const SwitchSet& switches : kSwitchSets) {
        CleaningOptions options;
        options.removeStyleOverrides = switches.removeStyleOverrides;
        options.removeStyleOverridesExceptTables = switches.removeStyleOverridesExceptTables;
        const bool cleaned = options.removesStyleOverrides();
        const std::string& before = cleaned ? kBeforeCleaned : kBefore;
        const std::string& after = cleaned ? kAfterCleaned : kAfter;
        const std::string expected = before + c.block + (c.endsPage ? "" : after);
        // Different sizes move the buffer's edges to other places in the page, and the result must
        // not depend on where a block is split.
        for (std::size_t bufferSize : test::kBufferSizes) {
            EXPECT_EQ(cleanText(page, options, bufferSize), expected)
                << c.name << ", " << switches.name << " (buffer " << bufferSize << ")";
        }
    }
}

// Many blocks hold bait: tags with attributes, such as "<p class=q>" in the svg, that would be cut
// down outside a block, or a ">" that would end an ordinary tag, as in "$a > 1". The Word
// namespace declaration closes with "/>" instead of "?>", and the div after it must still be
// cleaned.
const WholeCase kCases[]{
    {"script holding markup and comparisons",
     "<script type=\"text/javascript\">\r\n"
     "document.write('<p class=\"x\">' + t + '<\\/p>');\r\n"
     "document.write('<style>p { color: red }<\\/style>');\r\n"
     "for (i=0; i < 5; ++i) { if (a < b) { go(); } }\r\n</script>"},
    {"noscript holding a paragraph", "<noscript><p align=center>Scripts are off</p></noscript>"},
    {"inline svg with its geometry, sheet and links",
     "<svg viewBox=\"0 0 10 10\" style=\"width:1em\"><style>circle { fill: red }</style>"
     "<circle class=c r=\"4\" cx=5 cy=5/><path d=\"M0 0L10 10\"/><polygon points=\"0,0 1,1\"/>"
     "<a href=\"b.htm\" title=t><text x=1 y=9>b</text></a><p class=q>in</p></svg>"},
    {"inline formula", "<math display=\"block\"><mi mathvariant=\"bold\">x</mi><mo>=</mo></math>"},
    {"page ending inside an svg", "<svg viewBox=\"0 0 1 1\"><rect width=1", true},
    {"php block", "<?php echo \"hi\"; ?>"},
    {"xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
    {"word namespace declaration",
     "<?xml:namespace prefix = o ns=\"urn:schemas-microsoft-com:office:office\" />"},
    {"short echo tag", "<?= $t->x ?>"},
    {"empty php block", "<?php?>"},
    {"php block after a line break", "<?\nif ($a > 1) { echo 'x'; }\n?>"},
    {"php block after CR LF", "<?\r\n$a = $b > 0;\r\n?>"},
    {"php block after a space", "<? if ($a > 1) { ?>"},
    {"upper-case php block", "<?PHP echo $a > 1; ?>"},
    {"php block with a comparison before markup",
     "<?php if ($n > 0) { echo '<span class=n>' . $n; } ?>"},
    {"php block holding markup and arrows", "<?php echo '<p class=y>' . $a->b; ?>"},
    {"page ending inside a php block", "<?php echo '<p class=y>'; $a->b(", true},
    {"page ending right after the bracket and question mark", "<?", true},
};

// Names go through caseName because gtest allows no blanks or punctuation in a parameter's name;
// they must also stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, CopiedWhole, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return test::caseName(param.param.name); });

} // namespace
} // namespace qb
