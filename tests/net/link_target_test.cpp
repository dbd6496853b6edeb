/*
 * Checks, from tables of values, how the text of a link is taken apart: its scheme, its percent
 * escapes, and finally whether it means a web address, a local file or nothing to check. Resolving
 * needs the page's folder only as a path to build on; the tests create no files and send no
 * requests.
 */
#include "net/link_target.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(LinkScheme, TakesOnlyWellFormedSchemesBeforeAnyPathPart) {
    // A colon ends a scheme only if a letter, then letters, digits, "+", "-" or ".", stand before
    // it. In "sub/a:b.htm" the slash comes first, so there is none, while a drive letter such as
    // "C" is well formed and counts as one.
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
    // An escape needs two hex digits. In "%%41" the first "%" has none, so it stays and decoding
    // goes on at the next character, giving "%A". "%D0%A1" becomes two raw bytes.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a%20b", "a b"},   {"%41%6a%6A", "Ajj"}, {"100%", "100%"},       {"%4", "%4"},
        {"%zz%2", "%zz%2"}, {"%%41", "%A"},       {"%D0%A1", "\xD0\xA1"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(percentDecode(text), decoded) << text;
    }
}

TEST(ResolveLink, SortsValuesIntoAddressesLocalFilesAndNothing) {
    const std::filesystem::path folder = "/pages/site";
    struct Case {
        std::string_view value;
        LinkKind kind;
        std::string_view target; // the address, or the local path
    };
    // Web addresses come back unchanged, with query, fragment and letter case. For files the query
    // and fragment are cut before the path is built. "http:relative" lacks the "//" and
    // "a%00b.htm" decodes to a zero byte, so both give nothing.
    const Case cases[] = {
        {"http://h/a?b#c", LinkKind::webAddress, "http://h/a?b#c"},
        {"HTTPS://H/A", LinkKind::webAddress, "HTTPS://H/A"},
        {"hTtP://h", LinkKind::webAddress, "hTtP://h"},
        {"page.htm?next=http://x/y", LinkKind::localFile, "/pages/site/page.htm"},
        {"a%20b.htm#top", LinkKind::localFile, "/pages/site/a b.htm"},
        {"img\\pic.png", LinkKind::localFile, "/pages/site/img/pic.png"},
        {"../other/./x.htm", LinkKind::localFile, "/pages/other/x.htm"},
        {"/elsewhere/x.htm", LinkKind::localFile, "/elsewhere/x.htm"},
        {"-dash.htm", LinkKind::localFile, "/pages/site/-dash.htm"},
        {"http:relative", LinkKind::none, ""},
        {"#top", LinkKind::none, ""},
        {"//host/x", LinkKind::none, ""},
        {"mailto:a@b", LinkKind::none, ""},
        {"javascript:x()", LinkKind::none, ""},
        {"ftp://h/x", LinkKind::none, ""},
        {"file:///etc/passwd", LinkKind::none, ""},
        {"data:text/plain,x", LinkKind::none, ""},
        {"a%00b.htm", LinkKind::none, ""},
    };
    for (const Case& c : cases) {
        const LinkTarget target = resolveLink(c.value, folder);
        EXPECT_EQ(target.kind, c.kind) << c.value;
        if (c.kind == LinkKind::webAddress) {
            EXPECT_EQ(target.webAddress, c.target) << c.value;
        } else if (c.kind == LinkKind::localFile) {
            // Paths compare part by part without being normalised first, so "../other/./x.htm"
            // matches only if resolveLink has already folded the dots away.
            EXPECT_EQ(target.file, std::filesystem::path(c.target)) << c.value;
        }
    }
}

} // namespace
} // namespace qb
