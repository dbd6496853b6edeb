// Image and anchor tags reduced to their source, target or name, and the link report's lines.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "sweep_harness.h"

#include <gtest/gtest.h>
#include <map>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// One page and the exact text the sweep must make of it. The name serves twice: test::caseName()
// makes the test's name of it, and a failure message prints it.
struct LinkCase {
    const char* name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this through the type's namespace and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkRules : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkRules, RewriteTheTag) {
    const LinkCase& c = GetParam();
    CleaningOptions options;
    // Both switches have to be off, since the one that spares tables is on by default; the rules
    // for links are then tried without style override removal.
    options.removeStyleOverrides = false;
    options.removeStyleOverridesExceptTables = false;
    // The expected text is the same for each buffer size, so a refill that falls inside a tag or a
    // value must not show in the output.
    for (std::size_t bufferSize : test::kBufferSizes) {
        EXPECT_EQ(test::sweepText(c.input, options, bufferSize).text, c.expected)
            << c.name << " (buffer " << bufferSize << ")";
    }
}

// Names wholly in lower or wholly in upper case are recognised, mixed-case ones are copied. Thus
// <A HREF="b.htm" TARGET=main CLASS=x> becomes <a href="b.htm" TARGET=main>: the tag name and href
// are written in lower case, TARGET stays as typed and CLASS goes, while <a Href="x" Id=i> passes
// untouched. The end tag </A> is not rewritten. Values keep the quotes they had, or their lack of
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRules,
    ::testing::Values(
        LinkCase{"image keeps its quoted source and its alt text",
                 "<img width=320 height=240 src=\"a b.jpg\" alt=\"x\">text",
                 "<img src=\"a b.jpg\" alt=\"x\">text"},
        LinkCase{"upper-case image", "<IMG>text", "<img>text"},
        LinkCase{"upper-case source attribute", "<IMG WIDTH=5 SRC=\"x.gif\">",
                 "<img src=\"x.gif\">"},
        LinkCase{"a mixed-case source is no rule's own but stays as it is", "<img Src=\"x.gif\">t",
                 "<img Src=\"x.gif\">t"},
        LinkCase{"unquoted source", "<img alt=x src=x.gif width=5>t", "<img alt=x src=x.gif>t"},
        LinkCase{"image ending inside its source", "<img src=\"x.g", "<img src=\"x.g"},
        LinkCase{"image the page ends in is copied as it stands", "<img width=5", "<img width=5"},
        LinkCase{"bare anchor", "<a>x</a>", "<a>x</a>"},
        LinkCase{"upper-case attribute names are found", "<A HREF=x>y</A>", "<a href=x>y</A>"},
        LinkCase{"upper-case anchor keeps its target frame",
                 "<A HREF=\"b.htm\" TARGET=main CLASS=x>y</A>",
                 "<a href=\"b.htm\" TARGET=main>y</A>"},
        LinkCase{"mixed-case names are not the rule's own but stay", "<a Href=\"x\" Id=i>y</a>",
                 "<a Href=\"x\" Id=i>y</a>"},
        LinkCase{"anchor keeps all but presentation",
                 "<a class=x href=\"page.htm#top\" title=t style=\"color:red\">y</a>",
                 "<a href=\"page.htm#top\" title=t>y</a>"},
        LinkCase{"unquoted target kept through the bracket", "<a href=page.htm>link text</a>",
                 "<a href=page.htm>link text</a>"},
        LinkCase{"name before href: both kept, in page order",
                 "<a name=\"n\" title=t href=\"h.htm\" id='i'>y</a>",
                 "<a name=\"n\" title=t href=\"h.htm\" id='i'>y</a>"},
        LinkCase{"attributes kept before the first href", "<a id=top style=x href=\"#\">y</a>",
                 "<a id=top href=\"#\">y</a>"},
        LinkCase{"image map: the image keeps usemap and id", "<img id=m usemap=\"#map\" border=0>",
                 "<img id=m usemap=\"#map\">"},
        LinkCase{"a name inside another value is not the attribute",
                 "<a title=\"the href\" href=\"h\">y</a>",
                 "<a title=\"the href\" href=\"h\">y</a>"},
        LinkCase{"anchor ending inside its value", "<a href=\"x", "<a href=\"x"}),
    [](const auto& param) { return test::caseName(param.param.name); });

// Answers from a table of values and counts what it was asked.
class TableProber : public LinkProber {
  public:
    bool isConnected() override { return true; }
    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override {
        // The view is copied into a string of the prober's own, so the record does not depend on
        // how long the caller's text lives.
        asked.emplace_back(value);
        folders.push_back(pageFolder);
        std::promise<bool> answer;
        // The value is set before the future is handed out, so get() on it returns at once. The
        // shared state outlives the local promise.
        answer.set_value(answering.count(std::string(value)) != 0);
        return answer.get_future().share();
    }

    // Being a key is what counts as answering; the mapped bool is not read.
    std::map<std::string, bool> answering;
    // Values in the order they were asked for, repeats included, so that tests can hold it against
    // the order of the report's lines.
    std::vector<std::string> asked;
    std::vector<std::filesystem::path> folders;
};

class LinkReportTest : public ::testing::Test {
  protected:
    // Writes the page, cleans it in place with the real command and returns what the file then
    // holds. The report path and the prober are set even when checkLinks is false, so the option
    // alone decides whether they are used.
    std::string clean(std::string_view page, bool checkLinks) {
        writeFile(dir / "a.htm", page);
        CleaningOptions options;
        options.checkLinks = checkLinks;
        CommandSetup setup;
        setup.reportPath = dir / "report.txt";
        // The setup gets the address of the fixture's prober, which outlives the command and can
        // be asked afterwards what it saw.
        setup.prober = &prober;
        CleaningCommand(options, setup).run({dir / "a.htm"});
        return readFile(dir / "a.htm");
    }

    TempDir dir;
    TableProber prober;
};

TEST_F(LinkReportTest, ListsEachQuotedValueWithTheProbesAnswer) {
    prober.answering["http://example.test/ok"] = true;
    // Six anchors, five of them with a value in double quotes: a bare fragment, two outside
    // addresses, a name and a page with a fragment. Only the address ending in "ok" is in the
    // prober's table.
    const std::string page = "<a href=\"#top\">1</a><a href=\"http://example.test/ok\">2</a>"
                             "<a href=\"http://example.test/gone\">3</a><a name=\"x\">4</a>"
                             "<a href=unquoted>5</a><a href=\"page.htm#part\">6</a>";
    clean(page, true);
    // The page's heading comes first, then one line for each quoted value. Here the values holding
    // a "#" start with five blanks and the others with "ext", the plain name "x" among them. "OK"
    // follows only where the probe answered true.
    EXPECT_EQ(readFile(dir / "report.txt"), "\r\n           " + (dir / "a.htm").string() +
                                                " :\r\n\r\n"
                                                "     \"#top\"\r\n"
                                                "ext  \"http://example.test/ok\"     OK\r\n"
                                                "ext  \"http://example.test/gone\"\r\n"
                                                "ext  \"x\"\r\n"
                                                "     \"page.htm#part\"\r\n");
    // The probe gets each quoted value without its quotes; the unquoted one is never asked for.
    EXPECT_EQ(prober.asked,
              (std::vector<std::string>{"#top", "http://example.test/ok",
                                        "http://example.test/gone", "x", "page.htm#part"}));
    // The probe is told the folder the page lies in, which a relative value such as
    // "page.htm#part" needs to be resolved.
    EXPECT_EQ(prober.folders.front(), dir.path());
}

// An anchor keeps a name and an href, whichever comes first: the one after the first is listed
// and probed as the first is (a value in double quotes gets a line, any other none), and upper-case
// names count as lower-case ones.
TEST_F(LinkReportTest, TheSecondOfNameAndHrefIsListedAsTheFirstIs) {
    // Covers a name before an href, an href before a name in single quotes, and an id before an
    // unquoted name.
    const std::string page = "<a name=\"n1\" href=\"b.htm#n2\">1</a>"
                             "<A HREF=\"c.htm\" NAME='n3'>2</A><a id=\"i\" name=n4>3</a>";
    EXPECT_EQ(clean(page, true), "<a name=\"n1\" href=\"b.htm#n2\">1</a>"
                                 "<a href=\"c.htm\" NAME='n3'>2</A><a id=\"i\" name=n4>3</a>");
    // Five names and hrefs give three lines: 'n3' and n4 are not in double quotes. The id "i" is
    // quoted but is neither a name nor an href, so it is not listed either.
    EXPECT_EQ(readFile(dir / "report.txt"), "\r\n           " + (dir / "a.htm").string() +
                                                " :\r\n\r\n"
                                                "ext  \"n1\"\r\n"
                                                "     \"b.htm#n2\"\r\n"
                                                "ext  \"c.htm\"\r\n");
    EXPECT_EQ(prober.asked, (std::vector<std::string>{"n1", "b.htm#n2", "c.htm"}));
}

TEST_F(LinkReportTest, LinksInsideScriptsAndConditionalCommentsAreNotReported) {
    const std::string page = "<script>document.write('<a href=\"s.htm\">')</script>"
                             "<!--[if x]><a href=\"c.htm\">c</a><![endif]-->";
    EXPECT_EQ(clean(page, true), page);
    // The heading is written even when no link follows it.
    EXPECT_EQ(readFile(dir / "report.txt"),
              "\r\n           " + (dir / "a.htm").string() + " :\r\n\r\n");
    EXPECT_TRUE(prober.asked.empty());
}

// A table kept whole passes as it stands, yet its anchors, nested tables' too, are listed and
// probed in page order as any other; a comment's are not.
TEST(LinkReport, AnchorsInsideTablesKeptWholeAreListedAndProbed) {
    // The nested table's end tag must not be taken for the outer one's: "after.htm" comes behind
    // it and still belongs to the table kept whole. The comment between them holds an anchor that
    // must not be listed.
    const std::string table = "<table><tr><td><a class=x href=\"t.htm\" NAME=\"n\">t</a><table>"
                              "<td><A HREF=\"#in\">u</A></table><!--<a href=\"c.htm\">-->"
                              "<a href=\"after.htm\">v</a></table>";
    CleaningOptions options; // tables are kept whole by default
    options.checkLinks = true;
    for (std::size_t bufferSize : test::kBufferSizes) {
        // Folder, prober and report are new for each buffer size; otherwise the values asked for
        // in one pass would add to those of the next.
        TempDir dir;
        TableProber prober;
        LinkReport report;
        // The sweep is run without the command here, so the report has to be created by hand, and
        // the expected text has no page heading.
        report.create(dir / "report.txt");
        ProgressGauge gauge;
        const std::string cleaned =
            test::sweepFile(table + "<a href=\"out.htm\" style=s>w</a>", options, gauge, bufferSize,
                            [&](SweepState& state) {
                                // The report and the prober must be in the state before run(), as
                                // the sweep lists and probes the anchors while it reads.
                                state.report = &report;
                                state.prober = &prober;
                                FirstSweep(state).run();
                            });
        // Closed before it is read back, so that no line is still waiting in a buffer.
        report.close();
        // The anchor in the table keeps class=x, while the one behind the table loses its style:
        // the usual rules are back once the outer table ends.
        EXPECT_EQ(cleaned, table + "<a href=\"out.htm\">w</a>") << "buffer " << bufferSize;
        EXPECT_EQ(readFile(dir / "report.txt"), "ext  \"t.htm\"\r\n"
                                                "ext  \"n\"\r\n"
                                                "     \"#in\"\r\n"
                                                "ext  \"after.htm\"\r\n"
                                                "ext  \"out.htm\"\r\n")
            << "buffer " << bufferSize;
        EXPECT_EQ(prober.asked,
                  (std::vector<std::string>{"t.htm", "n", "#in", "after.htm", "out.htm"}));
    }
}

TEST_F(LinkReportTest, NoReportAndNoProbeWhileLinksAreNotChecked) {
    EXPECT_EQ(clean("<a id=1 href=\"http://example.test/\">x</a>", false),
              "<a id=1 href=\"http://example.test/\">x</a>");
    // Not even an empty report may appear, although the setup names a path for one.
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
    EXPECT_TRUE(prober.asked.empty());
}

} // namespace
} // namespace qb
