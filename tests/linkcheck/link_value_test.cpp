/*
 * Checks, from tables of inputs and results, how the text of a link is searched for a scheme,
 * percent-decoded and resolved to a path. No file is needed, since these steps work on text alone.
 */
#include "linkcheck/link_value.h"
#include "linkcheck/local_link.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(LinkScheme, TakesOnlyWellFormedSchemesBeforeAnyPathPart) {
    // A drive letter such as C: comes out as a scheme. A slash, "?" or "#" before the colon means
    // that there is none.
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
    // In "%%41" the first percent sign is not followed by two hex digits and stays; the %41 after
    // it then gives A.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a%20b", "a b"},   {"%41%6a%6A", "Ajj"}, {"100%", "100%"},       {"%4", "%4"},
        {"%zz%2", "%zz%2"}, {"%%41", "%A"},       {"%D0%A1", "\xD0\xA1"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(percentDecode(text), decoded) << text;
    }
}
TEST(LocalLink, ResolvesByTheTextAlone) {
    struct Case {
        const char* value;
        const char* target; // empty: the link cannot lead anywhere
    };
    // Paths start from the folder /site/sub, so x/../../a.htm climbs from /site/sub/x to /site. A
    // slash at the end is kept, which leaves a.htm/ distinct from a.htm, and a name with a decoded
    // zero byte is refused.
    const Case cases[] = {
        {"a.htm", "/site/sub/a.htm"},
        {"./a.htm", "/site/sub/a.htm"},
        {"../a.htm", "/site/a.htm"},
        {"x/../../a.htm", "/site/a.htm"},
        {"../../a.htm", ""}, // outside the root
        {"/a.htm", "/site/a.htm"},
        {"//", ""}, // scheme-relative: not local at all
        {"x//y/", "/site/sub/x/y/"},
        {"a.htm/", "/site/sub/a.htm/"},
        {"..", "/site/"},
        {"a%00.htm", ""},
    };
    for (const Case& c : cases) {
        const LinkParts parts = classifyLink(c.value);
        if (parts.kind != LinkKind::local) {
            EXPECT_STREQ(c.target, "") << c.value;
            continue;
        }
        const LocalLink local = resolveLocal("/site/sub/page.htm", "/site", parts);
        EXPECT_EQ(local.kind == LocalLink::Kind::file ? local.target : "", c.target) << c.value;
    }
    EXPECT_EQ(normalPath("/a/./b/../c//d/"), "/a/c/d/");
    EXPECT_EQ(normalPath("/../.."), "/");
}

} // namespace
} // namespace qb
