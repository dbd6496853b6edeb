// Cleaning keeps what makes a site work: every link value, every "#fragment" link that found its
// target, every form field with its name, type and value. The pages are read by a reader of the
// tests' own (support/page_function.h, read as a browser reads them); its cases come first, each
// a fault it catches, then the whole shared corpus cleaned by the real command.
#include "cleaning/cleaning_command.h"
#include "support/page_function.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

namespace qb {
namespace {

using test::compareSites;
using test::readFile;
using test::readSite;
using test::SiteComparison;
using test::SitePages;
using test::TempDir;
using test::writeFile;

// Every finding, one a line.
std::string findingsText(const SiteComparison& comparison, std::size_t most = SIZE_MAX) {
    // With 205 findings and most = 200 this gives 200 lines and then "... and 5 more". Without a
    // second argument all findings are printed.
    std::string text;
    for (std::size_t i = 0; i < comparison.findings.size() && i < most; ++i) {
        text += comparison.findings[i].text() + "\n";
    }
    // The test also keeps the unsigned subtraction below from wrapping round.
    if (comparison.findings.size() > most) {
        text += "... and " + std::to_string(comparison.findings.size() - most) + " more\n";
    }
    return text;
}

// Both texts are whole pages, compared under the same name "p.htm". A case may show a harmful
// change or a harmless one; the harmless ones make sure the reader raises no false alarm.
struct PageCase {
    const char* what;
    const char* before;
    const char* after; // what a faulty (or a sound) cleaning made of it
    // Compared as exact text, so the order matters too. Links come sorted by element rather than
    // in page order: in the case with every kind of link value, area is reported first although
    // link stands first on the page.
    const char* lost;  // the findings for page "p.htm", one a line; empty when nothing is lost
};

// Each case is a change that a reader which does not read pages as a browser does would misjudge.
const PageCase kPageCases[] = {
    {"a quoted \">\" does not end the tag", R"(<a title="1 > 0" href="x.htm">x</a>)",
     R"(<a title="1 > 0">x</a>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a link turned into a comment is gone", R"(<p><a href="x.htm">x</a>)",
     R"(<p><!-- <a href="x.htm"> -->x)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a conditional comment hides its links",
     R"(<a href="x.htm">x</a><!--[if gte mso 9]><a href="y.htm"><![endif]-->)",
     R"(<!--[if gte mso 9]><a href="x.htm"><![endif]-->)",
     "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a script left open swallows the links after it",
     R"(<script src="s.js"></script><a href="x.htm">x</a>)",
     R"(<script src="s.js"><a href="x.htm">x</a>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"in a script's \"<!--\" part a \"<script>\" makes the next end tag text",
     R"(<script><!-- s = 1; --></script><a href="x.htm">x</a>)",
     R"(<script><!-- s = "<script>"; </script><a href="x.htm">x</a>)",
     "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a style element left open swallows the links after it",
     R"(<style>p { color: red }</style><a href="x.htm">x</a>)",
     R"(<style>p { color: red }<a href="x.htm">x</a>)",
     "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a title left open swallows the links after it", R"(<title>T</title><a href="x.htm">x</a>)",
     R"(<title>T<a href="x.htm">x</a>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"upper-case tags and attributes are the same as lower-case ones",
     R"(<A HREF="x.htm" NAME="s">x</A><IMG SRC="i.gif">)",
     R"(<a href="x.htm" name="s">x</a><img src="i.gif">)", ""},
    {"an upper-case link attribute dropped is lost", R"(<A HREF="x.htm" NAME="s">x</A>)",
     R"(<A NAME="s">x</A>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"a mixed-case attribute name is still the attribute", R"(<a Href="x.htm">x</a>)",
     R"(<a>x</a>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"of a duplicated attribute the first counts", R"(<a href="x.htm" href="y.htm">x</a>)",
     R"(<a href="y.htm">x</a>)", "p.htm: link value lost: a href=\"x.htm\"\n"},
    {"the second of a duplicated attribute may go", R"(<a href="x.htm" href="y.htm">x</a>)",
     R"(<a href="x.htm">x</a>)", ""},
    {"an unquoted value quoted is the same value", R"(<a href=x.htm>x</a><img src='i.gif'>)",
     R"(<a href="x.htm">x</a><img src="i.gif">)", ""},
    {"tabs and line breaks in a link value do not count, as a URL parser drops them",
     "<a href=\" x.\n\thtm\">x</a><a href=\"y.htm\">y</a>",
     "<a href=\"x.htm\">x</a><a href=\"y .htm\">y</a>",
     "p.htm: link value lost: a href=\"y.htm\"\n"},
    {"one of two copies of a link lost", R"(<a href="x.htm">1</a> <a href="x.htm">2</a>)",
     R"(<a href="x.htm">1</a> 2)", "p.htm: link value lost: a href=\"x.htm\" (1 of 2 copies)\n"},
    {"every kind of link value counts",
     R"(<link href="s.css"><frame src="f.htm"><embed src="e.swf"><object data="o.swf"></object>)"
     R"(<form action="go.php"></form><area href="m.htm"><img usemap="#m">)",
     R"(<link><frame><embed><object></object><form></form><area><img>)",
     "p.htm: link value lost: area href=\"m.htm\"\n"
     "p.htm: link value lost: embed src=\"e.swf\"\n"
     "p.htm: link value lost: form action=\"go.php\"\n"
     "p.htm: link value lost: frame src=\"f.htm\"\n"
     "p.htm: link value lost: img usemap=\"#m\"\n"
     "p.htm: link value lost: link href=\"s.css\"\n"
     "p.htm: link value lost: object data=\"o.swf\"\n"},
    {"a span's id dropped leaves its fragment links nowhere to go",
     R"(<a href="#s">go</a> <span id="s">S</span>)", R"(<a href="#s">go</a> S)",
     "p.htm: fragment target gone: a href=\"#s\" (target \"s\" gone)\n"},
    {"a span's id kept on an empty anchor still takes its links",
     R"(<a href="#s">go</a> <span id="s">S</span>)", R"(<a href="#s">go</a> <a id="s"></a>S)", ""},
    {"an anchor's name dropped leaves its fragment links nowhere to go",
     R"(<a href="#s">go</a> <a NAME="s">S</a>)", R"(<a href="#s">go</a> <a>S</a>)",
     "p.htm: fragment target gone: a href=\"#s\" (target \"s\" gone)\n"},
    {"a name on other elements never was a target", R"(<a href="#s">go</a> <p name="s">S)",
     R"(<a href="#s">go</a> <p>S)", ""},
    {"an id inside a comment never was a target", R"(<a href="#s">go</a> <!-- <p id="s"> -->)",
     R"(<a href="#s">go</a>)", ""},
    {"a form field's type and value dropped",
     R"(<form action="go.php"><input name="q" type="text" value="1"></form>)",
     R"(<form action="go.php"><input name="q"></form>)",
     "p.htm: form field lost or changed: input name=\"q\" type=\"text\" value=\"1\"\n"},
    {"an upper-case field is the same field", R"(<INPUT TYPE=hidden NAME=k VALUE=7>)",
     R"(<input type="hidden" name="k" value="7">)", ""},
    {"an option's value dropped",
     R"(<select name="s"><option value="1">One<option value="2">Two</select>)",
     R"(<select name="s"><option value="1">One<option>Two</select>)",
     "p.htm: form field lost or changed: option name=- type=- value=\"2\"\n"},
    {"a textarea's text is its value, tags and all", R"(<textarea name="t">a <b>b</b></textarea>)",
     R"(<textarea name="t">a b</textarea>)",
     "p.htm: form field lost or changed: textarea name=\"t\" type=- value=\"a <b>b</b>\"\n"},
    {"fields swapped are out of order",
     R"(<input name="a"><button name="b" type="submit">B</button>)",
     R"(<button name="b" type="submit">B</button><input name="a">)",
     "p.htm: form field lost or changed: button name=\"b\" type=\"submit\" value=-\n"},
};

TEST(PageFunctionReader, FindsWhatEachChangeLost) {
    for (const PageCase& each : kPageCases) {
        // All cases run inside one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(each.what);
        // Not const, because the findings about text are taken out below.
        SiteComparison comparison =
            compareSites(SitePages{{"p.htm", each.before}}, SitePages{{"p.htm", each.after}});
        // The changes of the table are about links, targets and fields; their text is the next
        // test's.
        std::erase_if(comparison.findings, [](const test::Finding& finding) {
            // A title left open, for instance, loses the link and also hides the visible "x",
            // which would add a finding that the case does not list.
            return finding.kind == test::Loss::text;
        });
        EXPECT_EQ(findingsText(comparison), each.lost);
    }
}

TEST(PageFunctionReader, TellsWhereAPagesVisibleTextFirstChanged) {
    const struct {
        // The findings hold a backslash and an "n" in place of a real line break, which keeps each
        // of them on one line; only the newline at the end is real. Runs of white space count as
        // one blank. In the second case "a < b and c > d" and "a d" agree on "a " and part at byte
        // 2. In the third the comment never ends, so nothing is visible and the difference is at
        // byte 0.
        const char* what;
        std::string before;
        std::string after;
        std::string lost;
    } cases[] = {
        {"markup changed around the same words", "<p>a < b <span>and</span> c</p><!-- x -->",
         "<p class=x>a < b and c</p>", ""},
        {"words after a bare bracket eaten", "<p>a < b and c > d</p>", "<p>a <b> d</p>",
         "p.htm: visible text changed: at byte 2:\\n  before: a < b and c > d\\n  after:  a d\n"},
        {"a comment that lost its end hides the rest", "<!-- <b>x</b -->shown",
         "<!-- <b>x</b >shown",
         "p.htm: visible text changed: at byte "
         "0:\\n  before: shown\\n  after:  \n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const SiteComparison comparison =
            compareSites(SitePages{{"p.htm", each.before}}, SitePages{{"p.htm", each.after}});
        EXPECT_EQ(findingsText(comparison), each.lost);
        // The total counts pages whose visible text is unchanged, and each case has a single page:
        // 1 when nothing is lost, otherwise 0.
        EXPECT_EQ(comparison.totals.pagesWithTheirText, each.lost.empty() ? 1U : 0U);
    }
}

TEST(PageFunctionReader, FragmentLinksBetweenPagesOfTheSite) {
    // One target is an id and the other an anchor's name; a fragment may lead to either.
    const std::string target = R"(<h1 id="s">S</h1><a name="n">N</a>)";
    // The links try, in order, a plain relative page, a name in other case with a query, a
    // backslash path up one folder, an escaped fragment (%73 is "s"), another host, a fragment
    // without a target, a path from the site root and a fragment on the same page.
    const std::string links =
        R"(<a href="b.htm#s">1</a> <a href="B.HTM?x=1#n">2</a>)"
        R"(<a href="..\top.htm#t">3</a> <a href="b.htm#%73">4</a>)"
        R"(<a href="http://example.org/b.htm#s">5</a> <a href="b.htm#z">6</a>)"
        R"(<a href="/a/b.htm#s">7</a> <a href="#here">8</a>)";
    // Pages are keyed by their path from the site's root with forward slashes, and relative links
    // are resolved from the folder of the page that holds them: "b.htm" in a/index.htm means
    // a/b.htm.
    const SitePages before{{"a/index.htm", links + R"(<p id="here">)"},
                           {"a/b.htm", target},
                           {"top.htm", R"(<div id="t">)"}};
    // Only the pages linked to are changed. The page with the links stays the same, so what breaks
    // can only be the targets.
    SitePages after = before;
    after["a/b.htm"] = R"(<h1>S</h1><a>N</a>)";
    // The id moves from a div to an empty anchor and so remains a target.
    after["top.htm"] = R"(<a id="t"></a>)";

    const SiteComparison comparison = compareSites(before, after);
    // A finding quotes the link as the page has it and names the page it resolved to, so
    // "B.HTM?x=1#n" is reported against a/b.htm. The escaped fragment is matched with the id "s"
    // but printed as "%73".
    EXPECT_EQ(findingsText(comparison),
              "a/index.htm: fragment target gone: a href=\"b.htm#s\" (target \"s\" in a/b.htm "
              "gone)\n"
              "a/index.htm: fragment target gone: a href=\"B.HTM?x=1#n\" (target \"n\" in "
              "a/b.htm gone)\n"
              "a/index.htm: fragment target gone: a href=\"b.htm#%73\" (target \"%73\" in "
              "a/b.htm gone)\n");
    // The outside, a site root and a missing target never counted; "..\top.htm#t" and "#here"
    // still work.
    EXPECT_EQ(comparison.totals.fragmentLinks, 5u);
    // Links 1, 2, 3, 4 and 8 had a target before the change. Of these, 3 and 8 still have one.
    EXPECT_EQ(comparison.totals.fragmentLinksKept, 2u);
    // All eight values count as links, wherever they lead, and none of them changed. A target lost
    // is therefore not a link value lost.
    EXPECT_EQ(comparison.totals.links, 8u);
    EXPECT_EQ(comparison.totals.linksKept, 8u);
}

TEST(PageFunctionReader, ReadsTheTreesPagesOnly) {
    TempDir before;
    TempDir after;
    // Both trees start out the same; the differences are written below.
    for (const TempDir* dir : {&before, &after}) {
        std::filesystem::create_directories(*dir / "sub");
        // The extension is in upper case and must still mark a page.
        writeFile(*dir / "S.PHP", R"(<a href="s.php">s</a>)");
        writeFile(*dir / "notes.txt", R"(<a href="n.htm">n</a>)");
    }
    // A backup is no page: read, it would be a page the cleaned tree lacks.
    writeFile(before / "S.PHP~", R"(<a href="old.htm">old</a>)");
    // The link in notes.txt disappears here. As a text file is no page, that must not be reported.
    writeFile(after / "notes.txt", "");
    const test::WideForm& utf16 = test::wideForms()[0];
    // A page in UTF-16 with a letter outside ASCII in its link: it has to be decoded before its
    // tags can be found, and the finding must show the letter in UTF-8.
    writeFile(before / "sub" / "w.html", test::encodeWide(R"(<a href="ж.htm">ж</a>)", utf16));
    writeFile(after / "sub" / "w.html", test::encodeWide(R"(<p>ж</p>)", utf16));

    const test::SiteRead read = readSite(before.path());
    // The two pages are S.PHP and sub/w.html, the second of which is the wide one. The backup and
    // the text file are not counted.
    EXPECT_EQ(read.pages.size(), 2u);
    EXPECT_EQ(read.wide, 1u);
    // The visible text of w.html is the same letter in both trees, so the lost link is the only
    // finding.
    EXPECT_EQ(findingsText(compareSites(read.pages, readSite(after.path()).pages)),
              "sub/w.html: link value lost: a href=\"ж.htm\"\n");
}

TEST(PageFunctionReader, APageMissingFromTheCleanedTreeLosesAll) {
    const SiteComparison comparison =
        compareSites(SitePages{{"p.htm", R"(<a href="x.htm">x</a><input name="q">)"}}, {});
    // The missing page is reported first, then its links and fields one by one, but its visible
    // text gets no line of its own. A "-" stands for an attribute the field does not have, here
    // the type and the value.
    EXPECT_EQ(findingsText(comparison), "p.htm: page missing\n"
                                        "p.htm: link value lost: a href=\"x.htm\"\n"
                                        "p.htm: form field lost or changed: input name=\"q\" "
                                        "type=- value=-\n");
}

// The name becomes the end of the test's name, so it may hold only letters, digits and underscores
// and must differ from set to set.
struct SwitchSet {
    const char* name;
    bool overridesAll; // what the command line's "--overrides all" sets
};

void PrintTo(const SwitchSet& set, std::ostream* out) {
    *out << set.name;
}

class SiteFunction : public ::testing::TestWithParam<SwitchSet> {};

// Every page of the shared corpus, copied into a temporary folder as one site and cleaned there
// by one command, keeps what makes it work.
TEST_P(SiteFunction, TheCorpusKeepsWhatMakesItWork) {
    const std::filesystem::path corpus = test::corpusDir();
    if (corpus.empty()) {
        // Without the corpus the test is skipped, not failed, so a checkout without it can still
        // run the rest.
        GTEST_SKIP() << "the shared corpus of real pages is not beside this checkout";
    }
    // The command rewrites pages in place, so it works on a copy; the corpus stays as it was and
    // serves as the original in the comparison below.
    TempDir dir;
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file()) {
            // The path below the corpus folder is kept, because links from page to page hold only
            // if the folders do.
            const auto copy = dir / entry.path().lexically_relative(corpus).string();
            std::filesystem::create_directories(copy.parent_path());
            writeFile(copy, readFile(entry.path()));
            // Other files are copied as well, but only pages are given to the command.
            if (test::isSitePage(copy.filename().string())) {
                pages.push_back(copy);
            }
        }
    }
    // A directory iterator promises no order. Sorting makes the order of cleaning the same in each
    // run, which counts where the pages of one command share their records.
    std::sort(pages.begin(), pages.end());
    // A corpus that is nearly empty would let the checks below pass without showing anything.
    ASSERT_GT(pages.size(), 400u);

    CleaningOptions options;
    if (GetParam().overridesAll) {
        // The two switches are set as a pair: the second is on by default and would leave the
        // tables out.
        options.removeStyleOverrides = true;
        options.removeStyleOverridesExceptTables = false;
    }
    CommandSetup setup;
    // One page that fails must not stop the rest, so that a single run shows all failures.
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    // The group is as large as the list, so the whole corpus falls into one.
    setup.batch.flushGroupSize = pages.size();
    const std::vector<PageOutcome> outcomes = CleaningCommand(options, setup).run(pages);
    // There must be an outcome for each page handed in, or a page could drop out without being
    // noticed by the loop below.
    ASSERT_EQ(outcomes.size(), pages.size());
    for (const auto& outcome : outcomes) {
        EXPECT_TRUE(holdsNewText(outcome.status)) << outcome.page << errorText(outcome.error);
    }

    const test::SiteRead original = readSite(corpus);
    // The cleaned folder also holds the command's backups, whose names end in "~". The reader
    // takes no such file for a page, so the old text cannot stand in for the new.
    const SiteComparison comparison = compareSites(original.pages, readSite(dir.path()).pages);
    // The reader must find the same number of pages as were chosen for cleaning above.
    EXPECT_EQ(comparison.totals.pages, pages.size());
    // The reader sees the corpus's links, fragment links and form fields (3160, 99 and 124).
    EXPECT_GT(comparison.totals.links, 3000u);
    // A reader that saw no links or fields would find no loss either. The lower limits rule that
    // out, and they lie under the true counts to leave room for small changes in the corpus.
    EXPECT_GT(comparison.totals.fragmentLinks, 90u);
    EXPECT_GT(comparison.totals.formFields, 100u);
    // At most 200 findings are printed; the summary gives the totals.
    EXPECT_TRUE(comparison.findings.empty())
        << comparison.summary() << findingsText(comparison, 200)
        << "(qb_site_check over a copy of the corpus and its cleaned copy lists them all)";
}

std::string switchSetName(const ::testing::TestParamInfo<SwitchSet>& param) {
    return param.param.name;
}

// The tests are called Switches/SiteFunction.TheCorpusKeepsWhatMakesItWork/Defaults and
// .../OverridesAll, and each cleans a fresh copy of the corpus.
INSTANTIATE_TEST_SUITE_P(Switches, SiteFunction,
                         ::testing::Values(SwitchSet{"Defaults", false},
                                           SwitchSet{"OverridesAll", true}),
                         switchSetName);

} // namespace
} // namespace qb
