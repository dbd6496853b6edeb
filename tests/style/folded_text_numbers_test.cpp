// Numbering texts letter case ignored, as joining and the selector lists use it.
#include "style/folded_text_numbers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb {
namespace {

TEST(FoldedTextNumbers, NumbersInFirstMetOrderAcrossGrowth) {
    // Far more texts than the table starts with, so it grows several times.
    std::vector<std::string> texts;
    std::vector<std::string> capitals;
    for (int i = 0; i < 5000; ++i) {
        texts.push_back("p.cls" + std::to_string(i));
        capitals.push_back("P.CLS" + std::to_string(i));
    }
    FoldedTextNumbers numbers(0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(numbers.numberOf(texts[i]), i) << texts[i];
    }
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        ASSERT_EQ(numbers.numberOf(capitals[i]), i) << capitals[i];
    }
    EXPECT_EQ(numbers.count(), texts.size());
}

TEST(FoldedTextNumbers, TellsApartTextsThatDifferBeyondCase) {
    const std::vector<std::string> texts{"color: red", "color:red", "COLOR: RED", "color: red ",
                                         "\xC0\xA8",   "\xE0\xB8",  "\xE0\xA8",   ""};
    FoldedTextNumbers numbers(4);
    std::vector<std::size_t> got;
    for (const std::string& text : texts) {
        got.push_back(numbers.numberOf(text));
    }
    EXPECT_EQ(got, (std::vector<std::size_t>{0, 1, 0, 2, 3, 3, 3, 4}));
}

} // namespace
} // namespace qb
