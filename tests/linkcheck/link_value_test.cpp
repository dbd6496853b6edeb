#include "linkcheck/link_value.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(LinkScheme, TakesOnlyWellFormedSchemesBeforeAnyPathPart) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://host/x", "http"},
        {"mailto:a@b", "mailto"},
        {"x-my+app.v2:open", "x-my+app.v2"},
        {"C:\\pages\\a.htm", "C"},
        {"noscheme.htm", ""},
        {":x", ""},
        {"1abc:x", ""},
        {"sub/a:b.htm", ""},
        {"page.htm?next=http://x", ""},
        {"#part:two", ""},
        {"bad scheme:x", ""},
    };
    for (const auto& [value, scheme] : cases) {
        EXPECT_EQ(linkScheme(value), scheme) << value;
    }
}

TEST(PercentDecode, DecodesValidEscapesAndKeepsTheRest) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a%20b", "a b"},   {"%41%6a%6A", "Ajj"}, {"100%", "100%"},       {"%4", "%4"},
        {"%zz%2", "%zz%2"}, {"%%41", "%A"},       {"%D0%A1", "\xD0\xA1"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(percentDecode(text), decoded) << text;
    }
}
} // namespace
} // namespace qb
