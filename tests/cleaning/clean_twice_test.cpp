// A page cleaned once comes out of a second clean with the same switches as it went in: the
// sheets the sweeps write read back as written, and the records of a cleaned page keep what the
// first clean kept. Each case shows one way a page used to change again.
#include "cleaning/second_sweep.h"
#include "sweep_harness.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

enum class Switches { defaults, overridesEverywhere, overridesOff };

// Sets both override switches explicitly and leaves the other options as constructed. The two are
// never on together, and overridesOff turns both off.
CleaningOptions optionsFor(Switches switches) {
    CleaningOptions options;
    options.removeStyleOverrides = switches == Switches::overridesEverywhere;
    options.removeStyleOverridesExceptTables = switches == Switches::defaults;
    return options;
}

// Both sweeps over a page, as the cleaning command runs them, with records of its own.
std::string cleanPage(std::string_view page, const CleaningOptions& options,
                      std::size_t bufferSize) {
    // The records are local to the call, so a second clean starts with empty ones and can agree
    // with the first only through what the page itself says.
    ProgressGauge gauge;
    SelectorTables tables;
    const std::string first = test::sweepFile(page, options, gauge, bufferSize, [&](SweepState& s) {
        // The sweep fills the records through this pointer. They belong to cleanPage, so they are
        // still there when the second sweep is prepared.
        s.tables = &tables;
        FirstSweep(s).run();
    });
    // Without override removal the first sweep is the whole clean, and its records go unused.
    if (!options.removesStyleOverrides()) {
        return first;
    }
    // This has to wait until the first sweep has read the whole page: a sheet usually stands ahead
    // of the paragraphs whose classes decide which of its rules stay.
    const ParagraphChoice choice = tables.prepareSecondSweep();
    // Reads the first sweep's output, not the page, so the changes of both sweeps add up.
    return test::sweepFile(first, options, gauge, bufferSize, [&](SweepState& s) {
        SecondSweep(s, tables.usedSelectors, choice).run();
    });
}

struct TwiceCase {
    // Serves as the printed value and, through test::caseName, as the test's name, so two cases
    // must not come out with the same one.
    const char* name;
    Switches switches;
    // Line breaks are spelled out as \r\n, \n or \r because the sheet is written with the page's
    // own kind, and several cases turn on that.
    std::string page;
    std::string cleaned; // by the first clean, and again by the second
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const TwiceCase& c, std::ostream* os) {
    *os << c.name;
}

class CleanTwice : public ::testing::TestWithParam<TwiceCase> {};

TEST_P(CleanTwice, TheSecondCleanChangesNothing) {
    const TwiceCase& c = GetParam();
    const CleaningOptions options = optionsFor(c.switches);
    // The result must not depend on where a buffer happens to end, so each case runs at each size,
    // and a failure names the size.
    for (std::size_t bufferSize : test::kBufferSizes) {
        const std::string once = cleanPage(c.page, options, bufferSize);
        EXPECT_EQ(once, c.cleaned) << "buffer " << bufferSize;
        // Compares with the first clean's actual output, not with c.cleaned, so a wrong first
        // clean and a page that changes again show up as separate failures.
        EXPECT_EQ(cleanPage(once, options, bufferSize), once) << "buffer " << bufferSize;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanTwice,
    ::testing::Values(
        TwiceCase{"a sheet whose rules are all dropped is written empty", Switches::defaults,
                  "<style>\r\nh1 {margin: 0}\r\nbody {margin: 1px}\r\n</style>\r\n<p>x",
                  "<style></style>\r\n<p>x"},
        TwiceCase{"a dropped rule takes its line breaks along", Switches::overridesEverywhere,
                  "<style>\r\nh1 {margin: 0}\r\ntd.x {margin: 1px}\r\nh2 {margin: 2px}\r\n"
                  "</style>\r\n<td class=x>",
                  "<style>td.x \r\n{ margin: 1px;}\r\n</style>\r\n<td class=x>"},
        TwiceCase{"an LF page's sheet keeps LF", Switches::defaults,
                  "<style>\np.A {margin: 0}\ntd.x {margin: 1px}\nh1 {margin: 2px}\n</style>\n"
                  "<p class=A>a<td class=x>b",
                  "<style>p \n{ margin: 0;}\ntd.x \n{ margin: 1px;}\n</style>\n<p>a<td class=x>b"},
        TwiceCase{"an LF page's sheet keeps LF with overrides kept", Switches::overridesOff,
                  "<style>\n@import url(a.css);\nh1, h2 {margin: 0}\n</style>\n",
                  "<style>h1, h2 \n{ margin: 0;}\n</style>\n"},
        TwiceCase{"a lone-CR page's sheet keeps lone CRs", Switches::defaults,
                  "<style>\rp.A {margin: 0}\rh1 {margin: 1px}\r</style>\r<p class=A>a",
                  "<style>p \r{ margin: 0;}\r</style>\r<p>a"},
        TwiceCase{"the dominant class's rule stays the rule for all paragraphs", Switches::defaults,
                  "<style>\r\np.MsoNormal, li.MsoNormal {font-size: 12pt}\r\n"
                  "p.Rare {margin: 0}\r\n</style>\r\n"
                  "<p class=MsoNormal>a<p class=MsoNormal>b<p class=Rare>c<li class=MsoNormal>d",
                  "<style>p, li.MsoNormal \r\n{ font-size: 12pt;}\r\n</style>\r\n"
                  "<p>a<p>b<p>c<li class=MsoNormal>d"},
        TwiceCase{"a separator read after blanks reads back as one piece", Switches::overridesOff,
                  "<style>h1 , h2 {margin: 0}</style>",
                  "<style>h1, , h2 \r\n{ margin: 0;}\r\n</style>"},
        TwiceCase{"a declaration left open is not kept", Switches::overridesOff,
                  "<style>\np {font-size: 2em; margin: 0 '}\n</style>",
                  "<style>p \n{ font-size: 2em;}\n</style>"},
        TwiceCase{"an at sign inside a selector list is selector text",
                  Switches::overridesEverywhere,
                  "<style>td.x, @media {margin: 0}</style><td class=x>",
                  "<style>td.x \r\n{ margin: 0;}\r\n</style><td class=x>"},
        TwiceCase{"a sheet inside a table kept whole stays as it stands", Switches::defaults,
                  "<table><tr><td><style>\nh1.x {margin: 0}\nh2 {margin: 1px}\n</style></td>"
                  "</tr></table><h1 class=x>",
                  "<table><tr><td><style>\nh1.x {margin: 0}\nh2 {margin: 1px}\n</style></td>"
                  "</tr></table><h1 class=x>"},
        TwiceCase{"the classes inside a table kept whole keep their rules", Switches::defaults,
                  "<style>\np.Main {margin: 0}\np.Cell {margin: 1px}\ntd.x {margin: 2px}\n"
                  "p.Rare {margin: 3px}\n</style>\n<table><tr><td class=x><table><td>"
                  "<p class=Cell>a</table><p class=Main>b</table><p class=Main>c<p class=Rare>d"
                  "<p class=Main>e",
                  "<style>p \n{ margin: 0;}\np.Cell \n{ margin: 1px;}\ntd.x \n{ margin: 2px;}\n"
                  "</style>\n<table><tr><td class=x><table><td><p class=Cell>a</table>"
                  "<p class=Main>b</table><p>c<p>d<p>e"}),
    [](const auto& param) { return test::caseName(param.param.name); });

} // namespace
} // namespace qb
