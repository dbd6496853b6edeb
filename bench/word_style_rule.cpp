/*
 * Derives a whole rule from its number alone, taking remainders by different divisors so that the
 * values repeat at different intervals from one declaration to the next.
 */
#include "word_style_rule.h"

namespace qb::bench {

namespace {
const char* const kFonts[] = {"Times New Roman", "Arial", "Courier New", "Verdana", "Tahoma"};
}

// Rule 20, for example, gets margin-bottom 6.0pt, font-size 10.0pt, line-height 120% and width
// 20px.
std::string wordStyleRule(std::size_t i) {
    const std::string n = std::to_string(i);
    std::string rule = "p.Style" + n + ", li.Style" + n + ", div.Style" + n + "\r\n";
    rule += "\t{mso-style-name:\"Style " + n + "\";\r\n";
    rule += "\tmargin:0cm;\r\n";
    rule += "\tmargin-bottom:" + std::to_string(i % 7) + ".0pt;\r\n";
    rule += "\ttext-indent:" + std::to_string(i % 50) + ".0pt;\r\n";
    rule += "\ttext-align:" + std::string(i % 3 == 0 ? "justify" : "left") + ";\r\n";
    rule += "\tmso-pagination:widow-orphan;\r\n";
    rule += "\tfont-size:" + std::to_string(8 + i % 9) + ".0pt;\r\n";
    // The divisor must equal the number of fonts in the table.
    rule += "\tfont-family:\"" + std::string(kFonts[i % 5]) + "\";\r\n";
    rule += "\tmso-fareast-font-family:\"Times New Roman\";\r\n";
    rule += "\tline-height:" + std::to_string(100 + i % 37) + "%;\r\n";
    // Stays within 100000 to 103999, six digits as a colour needs, and repeats after 4000 rules.
    rule += "\tcolor:#" + std::to_string(100000 + i % 4000) + ";\r\n";
    rule += "\twidth:" + n + "px;}\r\n";
    return rule;
}

} // namespace qb::bench
