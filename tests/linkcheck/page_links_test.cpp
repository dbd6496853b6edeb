/*
 * Checks the reading of a page, from its raw text to the links and anchors in it. Character
 * references in attribute values are decoded, link attributes are collected with their positions,
 * and ids and anchor names go into a sorted list that can be searched. classifyLink then decides
 * whether a collected value is local, a web address or skipped, and splits a local one into path
 * and fragment.
 */
#include "linkcheck/anchor_names.h"
#include "linkcheck/character_references.h"
#include "linkcheck/link_value.h"
#include "linkcheck/page_links.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb {
namespace {

std::string decoded(std::string_view raw) {
    std::string out;
    appendDecodedValue(out, raw);
    return out;
}

TEST(CharacterReferences, DecodeAsInAnAttributeValue) {
    // The zero, the surrogate D800 and 110000, which is past the last code point 10FFFF, each
    // become the replacement character U+FFFD, written as the bytes EF BF BD.
    const std::pair<const char*, const char*> cases[] = {
        {"a.htm?x=1&amp;y=2", "a.htm?x=1&y=2"},
        {"&amp", "&"},                  // a legacy name needs no ";"
        {"?a=1&copy=2", "?a=1&copy=2"}, // ... but stays before "="
        {"&copyx", "&copyx"},           // ... and before a letter
        {"&notin;", "\xe2\x88\x89"},    // the longest name wins
        {"&noti", "&noti"},             // "&not" followed by a letter stays
        {"&nosuch;", "&nosuch;"},       // unknown names stay
        {"&#65;&#x42;&#x43", "ABC"},    // ";" may be missing
        {"&#1055;", "\xd0\x9f"},        // written in UTF-8
        {"&#x80;", "\xe2\x82\xac"},     // C1 controls read as Windows-1252
        {"&#0;&#xD800;&#x110000;", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"&#;&#x;&", "&#;&#x;&"},                                 // no digits: as written
        {"\xcf\xf0\xe8\xe2\xe5\xf2", "\xcf\xf0\xe8\xe2\xe5\xf2"}, // other bytes pass
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(decoded(raw), expected) << raw;
    }
}

std::vector<std::string> values(const PageLinks& links) {
    std::vector<std::string> found;
    for (const FoundLink& link : links.links) {
        found.push_back(link.value);
    }
    return found;
}

TEST(PageLinks, TakesTheLinkAttributesOfTagsOnly) {
    // Values named no1 to no8 must not be found: they stand in a quoted attribute, a comment, a
    // script, a style sheet or a PHP block, repeat an attribute already given, or belong to a tag
    // or attribute that holds no link. "<!-->" is a complete comment, so c.htm after it counts.
    // Blanks around o.htm are trimmed, and p.htm is left out because its tag is not finished.
    const std::string page =
        "<A HREF='a.htm'>x</a><img alt=\"<a href=no1.htm>\" SRC=b.png>"
        "<!-- <a href=no2.htm> --><!--><a href=c.htm>"
        "<script src=d.js>document.write('<a href=no3.htm>')</script>"
        "<style>a { background: url(<img src=no4.png>) }</style>"
        "<object data=e.swf></object><frame src=f.htm><iframe src=g.htm></iframe>"
        "<link rel=stylesheet href=h.css><area href=i.htm><embed src=j.swf>"
        "<audio src=k.ogg><video src=l.webm><source src=m.mp4>"
        "<a href=n.htm href=no5.htm><p href=no6.htm><form action=no7.htm>"
        "<!DOCTYPE html><?php echo '<a href=no8.htm>' ?>"
        "<a href=\"\n  o.htm\t\" title=x><a href=\"p.htm";
    EXPECT_EQ(values(readPageLinks(page)),
              (std::vector<std::string>{"a.htm", "b.png", "c.htm", "d.js", "e.swf", "f.htm",
                                        "g.htm", "h.css", "i.htm", "j.swf", "k.ogg", "l.webm",
                                        "m.mp4", "n.htm", "o.htm"}));
}

TEST(PageLinks, TellsWhereEachValueStarts) {
    // LF, CR LF and a lone CR each end a line; columns count bytes.
    const std::string page = "<a href=a>\r\n <a\nhref=\"b\">\r<a href='c'>\xd0\x9f<a href=d>";
    const PageLinks links = readPageLinks(page);
    // Stops the test here if a link is missing, as the loop below indexes four of them.
    ASSERT_EQ(links.links.size(), 4U);
    const std::pair<std::size_t, std::size_t> expected[] = {{1, 9}, {3, 7}, {4, 10}, {4, 23}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(links.links[i].line, expected[i].first) << i;
        EXPECT_EQ(links.links[i].column, expected[i].second) << i;
    }
}

TEST(PageLinks, AnchorsAreIdsAndTheNamesOfAnchorsOnly) {
    const std::string page = "<h1 ID=top&amp;tail>x</h1><a name=n1><div name=no><a NAME='n2' id=i2>"
                             "<!-- <p id=no2> --><p id=\" spaced \">";
    const PageLinks links = readPageLinks(page);
    // The list is in byte order, not page order, and a space sorts before letters. Blanks in an id
    // are kept, unlike those around a link.
    EXPECT_EQ(links.anchors, (std::vector<std::string>{" spaced ", "i2", "n1", "n2", "top&tail"}));
    EXPECT_TRUE(links.hasAnchor("n1"));
    EXPECT_FALSE(links.hasAnchor("N1")); // fragments match in exact case
    EXPECT_EQ(readPageAnchors(page), links.anchors);
}

TEST(LinkValue, SortsValuesAndTakesLocalOnesApart) {
    struct Case {
        const char* value;
        LinkKind kind;
        const char* path;
        bool hasFragment;
        const char* fragment;
    };
    // An empty path with a fragment means the page itself. A backslash becomes a slash before
    // percent-decoding, so the one that %5C yields stays in the name. The query is dropped, and
    // "a.htm#" still has a fragment, an empty one. For web and skipped values the parts stay
    // empty.
    const Case cases[] = {
        {"", LinkKind::skipped, "", false, ""},
        {"#", LinkKind::skipped, "", false, ""},
        {"#top", LinkKind::skipped, "", false, ""},
        {"#TOP", LinkKind::skipped, "", false, ""},
        {"mailto:a@b", LinkKind::skipped, "", false, ""},
        {"javascript:void(0)", LinkKind::skipped, "", false, ""},
        {"//host/x", LinkKind::skipped, "", false, ""},
        {"C:\\site\\a.htm", LinkKind::skipped, "", false, ""},
        {"HTTP://host/x", LinkKind::web, "", false, ""},
        {"https://host/x#y", LinkKind::web, "", false, ""},
        {"#part", LinkKind::local, "", true, "part"},
        {"a.htm?x=1#y", LinkKind::local, "a.htm", true, "y"},
        {"a.htm#", LinkKind::local, "a.htm", true, ""},
        {"?q", LinkKind::local, "", false, ""},
        {"%D0%9F.htm#%D0%B0", LinkKind::local, "\xd0\x9f.htm", true, "\xd0\xb0"},
        {"sub\\a%2.htm", LinkKind::local, "sub/a%2.htm", false, ""},
        {"a%5Cb.htm", LinkKind::local, "a\\b.htm", false, ""},
        {"a:b/c.htm", LinkKind::skipped, "", false, ""},
        {"a/b:c.htm", LinkKind::local, "a/b:c.htm", false, ""},
    };
    for (const Case& c : cases) {
        const LinkParts parts = classifyLink(c.value);
        EXPECT_EQ(parts.kind, c.kind) << c.value;
        EXPECT_EQ(parts.path, c.path) << c.value;
        EXPECT_EQ(parts.hasFragment, c.hasFragment) << c.value;
        EXPECT_EQ(parts.fragment, c.fragment) << c.value;
    }
}

TEST(AnchorNames, FindsExactlyTheNamesItHolds) {
    const AnchorNames none;
    EXPECT_FALSE(none.contains(""));
    // The names must be given sorted by unsigned byte, which puts the Cyrillic letter last. The
    // empty name is found here because it is in the list, while the empty set above does not hold
    // it.
    const AnchorNames names({"", "a", "ab", "b", "x y", "\xd0\xb0"}); // in byte order
    for (const char* held : {"", "a", "ab", "b", "\xd0\xb0", "x y"}) {
        EXPECT_TRUE(names.contains(held)) << held;
    }
    for (const char* missing : {"A", "aa", "abc", "c", "x", "\xd0"}) {
        EXPECT_FALSE(names.contains(missing)) << missing;
    }
}

} // namespace
} // namespace qb
