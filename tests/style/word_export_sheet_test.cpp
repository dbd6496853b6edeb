// The style declaration filter on a sheet shaped like those of Word-exported pages.
#include "style_filter_harness.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qb {
namespace {

using test::Filtered;
using test::filterSheet;

// The lines joined by CR LF, as Word writes them.
std::string crlfLines(std::initializer_list<std::string_view> lines) {
    // The last line gets its CR LF too, so what the filter leaves of the sheet is "/style>\r\n".
    std::string text;
    for (std::string_view line : lines) {
        text.append(line);
        text.append("\r\n");
    }
    return text;
}

// At-rules here open their block on the line after the name and stand both before and after plain
// rules. The closing "</style>" is needed: without an end tag nothing would be written.
const std::string kWordSheet = crlfLines({
    "<!--",
    " /* Font Definitions */",
    " @font-face",
    "\t{font-family:Wingdings;",
    "\tpanose-1:5 0 0 0 0 0 0 0 0 0;",
    "\tmso-font-charset:2;}",
    "@font-face",
    "\t{font-family:\"Times New Roman CYR\";",
    "\tmso-font-charset:204;}",
    " /* Style Definitions */",
    " p.MsoNormal, li.MsoNormal, div.MsoNormal",
    "\t{mso-style-parent:\"\";",
    "\tmargin:0cm;",
    "\tmargin-bottom:.0001pt;",
    "\tmso-pagination:widow-orphan;",
    "\tfont-size:12.0pt;",
    "\tfont-family:\"Times New Roman\";",
    "\tmso-fareast-font-family:\"Times New Roman\";}",
    "h1",
    "\t{mso-style-next:\xCE\xE1\xFB\xF7\xED\xFB\xE9;",
    "\tmargin-top:12.0pt;",
    "\tmargin-right:0cm;",
    "\tmargin-bottom:3.0pt;",
    "\tmargin-left:0cm;",
    "\tpage-break-after:avoid;",
    "\tfont-size:16.0pt;",
    "\tfont-family:Arial;}",
    "p.MsoBodyText, li.MsoBodyText, div.MsoBodyText",
    "\t{margin:0cm;",
    "\tmargin-bottom:.0001pt;",
    "\ttext-align:justify;",
    "\tfont-size:12.0pt;",
    "\tfont-family:\"Times New Roman\";}",
    "@page Section1",
    "\t{size:595.3pt 841.9pt;",
    "\tmargin:2.0cm 42.5pt 2.0cm 3.0cm;}",
    "div.Section1",
    "\t{page:Section1;}",
    "-->",
    "</style>",
});

// MsoBodyText has the same font-family, font-size and margin as MsoNormal, so its three selectors
// move into that rule, written in slot order. h1 differs in font and size, and its margin-top and
// the like do not count as margin. div.Section1 keeps nothing and is gone.
const std::string kKeptRules =
    "p.MsoNormal, li.MsoNormal, div.MsoNormal, p.MsoBodyText, li.MsoBodyText, div.MsoBodyText "
    "\r\n{ font-family:\"Times New Roman\"; font-size:12.0pt; margin:0cm;}\r\n"
    "h1 \r\n{ font-family:Arial; font-size:16.0pt;}\r\n";
// text-align is all that MsoBodyText has left after the join, so it still gets a rule in its own
// place.
const std::string kBodyTextRule =
    "p.MsoBodyText, li.MsoBodyText, div.MsoBodyText \r\n{ text-align:justify;}\r\n";

TEST(WordExportSheet, KeepsTheSwitchedPropertiesAndJoinsTheParagraphStyles) {
    const CleaningOptions options;
    for (std::size_t bufferSize : {std::size_t{1}, TextReader::kDefaultBufferSize}) {
        const Filtered result = filterSheet(kWordSheet, options, bufferSize);
        EXPECT_EQ(result.written, kKeptRules + kBodyTextRule);
        EXPECT_EQ(result.unread, "/style>\r\n");
    }
}

TEST(WordExportSheet, KeepsFontFacesAndPagesAsReadWhenImportsStay) {
    CleaningOptions options;
    options.removeStyleImports = false;
    // Line breaks and tabs inside an at-rule survive, while the blank before the first
    // "@font-face" does not.
    const std::string fontFaces =
        "@font-face\r\n\t{font-family:Wingdings;\r\n\tpanose-1:5 0 0 0 0 0 0 0 0 0;\r\n"
        "\tmso-font-charset:2;}\r\n"
        "@font-face\r\n\t{font-family:\"Times New Roman CYR\";\r\n\tmso-font-charset:204;}\r\n";
    const std::string page =
        "@page Section1\r\n\t{size:595.3pt 841.9pt;\r\n\tmargin:2.0cm 42.5pt 2.0cm 3.0cm;}\r\n";
    const Filtered result = filterSheet(kWordSheet, options);
    // The order is that of the sheet: @page follows the MsoBodyText rule there, and the margin
    // inside it is neither filtered nor joined.
    EXPECT_EQ(result.written, fontFaces + kKeptRules + kBodyTextRule + page);
    EXPECT_EQ(result.unread, "/style>\r\n");
}

} // namespace
} // namespace qb
