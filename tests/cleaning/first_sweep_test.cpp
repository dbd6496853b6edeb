// The first sweep: text copy, tag names, the "<", the dispatch and the general rule.
#include "sweep_harness.h"

#include <gtest/gtest.h>
#include <vector>

namespace qb {
namespace {

using test::caseName;
using test::readFile;
using test::sweepText;
using test::Swept;
using test::TempDir;
using test::writeFile;

// Checks the first sweep at three levels: whole small pages through sweepText, readTagName alone
// on a hand-built SweepState, and the progress values that a long page yields. The page cases and
// the name cases run at each size in test::kBufferSizes, since neither the text written nor the
// place where reading stops may depend on where a buffer ends.
struct SweepCase {
    const char* name;
    std::string input;
    std::string expected;
    // False keeps spans, but not byte for byte: an upper-case SPAN start tag still has its name
    // lowered, while its end tag stays as written.
    bool removeSpanDiv = true;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstSweepCases : public ::testing::TestWithParam<SweepCase> {};

TEST_P(FirstSweepCases, RewriteThePageAsExpected) {
    const SweepCase& c = GetParam();
    CleaningOptions options;
    options.removeSpanDiv = c.removeSpanDiv;
    // Both override switches off: tags no rule takes pass the general rule unchanged.
    options.removeStyleOverrides = false;
    options.removeStyleOverridesExceptTables = false;
    for (std::size_t bufferSize : test::kBufferSizes) {
        EXPECT_EQ(sweepText(c.input, options, bufferSize).text, c.expected)
            << c.name << " (buffer " << bufferSize << ")";
    }
}

// Gives 267 bytes: the 254 values other than 26 and the opening bracket, then 13 more that end in
// two CR LF pairs. The zero byte and bytes above 127 are among them and the whole is not valid
// UTF-8, so it comes through unchanged only if text is copied as bytes. The end mark, 26, has
// cases of its own below.
std::string allBytesExceptEndMarkAndBracket() {
    std::string s;
    // An int, since an unsigned char counter would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        if (b != 26 && b != '<') {
            s.push_back(static_cast<char>(b));
        }
    }
    return s + "\xC0\xE1\xE2 \xF2\xE5\xEA\xF1\xF2\r\n\r\n";
}

// Span end tags are paired with their start tags. In the case with spans inside and around a
// hiding one, the end after 1 belongs to a plain span and goes, the upper-case end after 2 closes
// the hiding span and stays, and the one after 3 closes the outer class=a span and goes. A removed
// span with an id leaves an empty anchor, so links to that id keep a target; of two ids the first,
// n2, is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstSweepCases,
    ::testing::Values(
        SweepCase{"page without a tag is copied byte for byte", allBytesExceptEndMarkAndBracket(),
                  allBytesExceptEndMarkAndBracket()},
        SweepCase{"a bracket that starts no tag is text", "a<  p>b <> c<=d <3 <$x << </ x> e",
                  "a<  p>b <> c<=d <3 <$x << </ x> e"},
        SweepCase{"text after a bare bracket is kept", "<p>a < b and c > d</p>",
                  "<p>a < b and c > d</p>"},
        SweepCase{"mixed-case name passes the general rule", "<Html><Body>", "<Html><Body>"},
        SweepCase{"attributes pass unchanged", "<td width=5 class=x>y</td>",
                  "<td width=5 class=x>y</td>"},
        SweepCase{"a CR ends the name and is kept", "<p\r\nclass=x>", "<p\r\nclass=x>"},
        SweepCase{"tab and LF end the name too", "<p\tx\ny z>", "<p\tx\ny z>"},
        SweepCase{"page ending inside a tag", "text<p", "text<p"},
        SweepCase{"page ending inside attributes", "<td width=5", "<td width=5"},
        SweepCase{"page ending right after the bracket", "abc<", "abc<"},
        SweepCase{"an end tag starts with a letter", "a</3 b>c</p>", "a</3 b>c</p>"},
        SweepCase{"an end mark ending the page is dropped", "<b>bold</b>\x1a", "<b>bold</b>"},
        SweepCase{"an end mark ending the page inside a tag", "<td wid\x1a", "<td wid"},
        SweepCase{"span tags removed, content kept", "<p><span style=x>Hi</span> you</p>",
                  "<p>Hi you</p>"},
        SweepCase{"bare span removed", "<span>Hi</span>", "Hi"},
        SweepCase{"a removed span's id stays as an empty anchor",
                  "<p>See <span id=\"n1\" style=\"x\">n</span>.</p>",
                  "<p>See <a id=\"n1\"></a>n.</p>"},
        SweepCase{"a removed span's first id, as written, name lowered",
                  "<SPAN CLASS=x ID = n2 id=n3>Hi</SPAN>", "<a id = n2></a>Hi"},
        SweepCase{"a span the page ends in leaves no anchor", "<span id=\"n1\"", ""},
        SweepCase{"a kept span keeps its id", "<span id=n1 style=x>Hi</span>",
                  "<span id=n1 style=x>Hi</span>", false},
        SweepCase{"a name starting with span is cut after it", "<spanx>Hi</SPAN>", "Hi"},
        SweepCase{"span kept with its name lowered", "<SPAN lang=RU>Hi</SPAN>",
                  "<span lang=RU>Hi</SPAN>", false},
        SweepCase{"bare span kept", "<span>Hi</span>", "<span>Hi</span>", false},
        SweepCase{"span at the end of the input", "a<span", "a"},
        SweepCase{"a span right after a bracket that is text stays",
                  "a <<span>b</span> c </<span>d</span><</span>e",
                  "a <<span>b</span> c </<span>d</span><</span>e"},
        SweepCase{"a hiding span stays, with the end tag that closes it",
                  "<p><span style=\"color:red; display: none\">x</span> shown</p>",
                  "<p><span style=\"color:red; display: none\">x</span> shown</p>"},
        SweepCase{"spans inside and around a hiding span",
                  "<span class=a><SPAN style='mso-hide:all'><span>1</span>2</SPAN>3</span>"
                  "<span hidden>h</span></span>",
                  "<span style='mso-hide:all'>12</SPAN>3<span hidden>h</span>"},
        SweepCase{"span end tag with a blank", "x</span >y", "xy"}),
    [](const auto& param) { return caseName(param.param.name); });

TEST(ReadTagName, KeysAndTerminators) {
    struct Case {
        std::string input;
        // Applies to span in all lower or all upper case: spanx is cut to span with the x still
        // unread, while Span is read up to its bracket like other names.
        bool stopAfterSpan;
        std::string key;
        // The character that ended the name, or kEndMark when the input ran out. After a cut at
        // span it is a blank, even where the input has none.
        char terminator;
        std::string rest; // what is left unread
    };
    const std::vector<Case> cases{
        {"p class=x>", true, "p>", ' ', "class=x>"},
        {"br>", true, "br>", '>', ""},
        {"/td>", true, "/td>", '>', ""},
        {"!-- x -->", true, "!-->", ' ', "x -->"},
        {"spanx>", true, "span>", ' ', "x>"},
        {"span>", true, "span>", ' ', ">"},
        {"spanx>", false, "spanx>", '>', ""},
        {"  SPAN lang=x>", true, "SPAN>", ' ', " lang=x>"},
        {"Span>", true, "Span>", '>', ""},
        {"spa", true, "spa>", kEndMark, ""},
        {"!--[if gte mso 9]>", true, "!--[if>", ' ', "gte mso 9]>"},
        {"p\rx", true, "p>", '\r', "x"},
        {"", true, ">", kEndMark, ""},
        {"   ", true, ">", kEndMark, ""},
        {"p\tclass=x>", true, "p>", '\t', "class=x>"},
        {"a\nhref=x>", true, "a>", '\n', "href=x>"},
        {">x y>", true, ">x>", ' ', "y>"},
    };
    // Read from the buffer in one piece and byte by byte, the name, its end and what is left
    // unread are the same.
    for (const std::size_t bufferSize : qb::test::kBufferSizes) {
        for (const auto& c : cases) {
            TempDir dir;
            writeFile(dir / "in", c.input);
            TextReader in(bufferSize);
            ByteWriter out;
            in.open(dir / "in");
            out.create(dir / "out");
            ProgressGauge gauge;
            CleaningOptions options;
            SweepState state(in, out, options, gauge);
            // Set beforehand so that the check below proves that readTagName clears it.
            state.handled = true;
            readTagName(state, c.stopAfterSpan);
            const std::string where = c.input + " / buffer " + std::to_string(bufferSize);
            EXPECT_EQ(std::string(state.tagName) + ">", c.key) << where;
            EXPECT_EQ(state.terminator, c.terminator) << where;
            EXPECT_FALSE(state.handled);
            std::string rest;
            // Drains what readTagName left, so it must come after the call. For an input such as
            // the br one, an empty rest shows that the bracket itself was consumed.
            while (!in.atEnd()) {
                rest.push_back(in.readChar());
            }
            EXPECT_EQ(rest, c.rest) << where;
        }
    }
}

// The page is 300 times 14 bytes, 4200 in all, so it is longer than the 4096-byte buffer, and its
// 600 span tags are enough to take the progress from 1 to the cap of 95.
TEST(FirstSweepProgress, ClimbsOnHandledTagsAndNeverPassesTheCap) {
    std::string page;
    for (int i = 0; i < 300; ++i) {
        page += "<span>x</span>";
    }
    CleaningOptions options;
    const Swept result = sweepText(page, options, 4096);
    // Fatal on failure, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(result.progress.empty());
    EXPECT_EQ(result.progress.front(), 1);
    EXPECT_EQ(result.progress.back(), 95);
    for (int p : result.progress) {
        EXPECT_LE(p, 95);
    }
    // Tags the general rule takes do not count.
    EXPECT_TRUE(sweepText("<p><b><i>text</i></b></p>", options, 4096).progress.empty());
}

} // namespace
} // namespace qb
