/*
 * Checks how a link value is recognised as a web address, and whether a local one leads to an
 * existing file or directory that has the anchor its fragment names.
 */
#include "net/link_target.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(IsWebAddress, TakesHttpAndHttpsInAnyCase) {
    // The value must begin with the scheme and "://", so an address inside a query does not count.
    const std::pair<std::string_view, bool> cases[] = {
        {"http://h/a?b#c", true},
        {"HTTPS://H/A", true},
        {"hTtP://h", true},
        {"http:relative", false},
        {"ftp://h/x", false},
        {"//host/x", false},
        {"page.htm?next=http://x/y", false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(isWebAddress(value), expected) << value;
    }
}

TEST(LocalLinkAnswers, NeedsTheFileAndTheFragmentsAnchor) {
    test::TempDir site;
    test::writeFile(site / "a b.htm", "<p id=x>");
    std::filesystem::create_directories(site / "sub");
    std::filesystem::create_directories(site / "img");
    test::writeFile(site / "sub/index.html", "<a name=y>");
    test::writeFile(site / "img/pic.png", "");
    // Leaves the folder and comes back into it by its own name, which is allowed.
    const std::string back = "../" + site.path().filename().native() + "/a%20b.htm";
    // A directory answers by itself, but with a fragment it needs an index page: sub/#y finds its
    // anchor in sub/index.html, while img/#x has no page to look in. A picture accepts any
    // fragment, and #top needs no anchor.
    const std::pair<std::string, bool> cases[] = {
        {"a%20b.htm", true},       {"a b.htm?x", true},
        {"a&#32;b.htm", true},     {"a%20b.htm#x", true},
        {"a%20b.htm#top", true},   {"a%20b.htm#nope", false},
        {"a%20b.htm#X", false},    {"img\\pic.png", true},
        {"img/pic.png#any", true}, {"sub", true},
        {"sub/#y", true},          {"sub/#z", false},
        {"img/#x", false},         {back, true},
        {"missing.htm", false},    {"#x", false},
        {"mailto:a@b", false},     {"http://h/", false},
        {"a%00b.htm", false},      {"-dash.htm", false},
    };
    LocalTargets targets;
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(localLinkAnswers(targets, value, site.path()), expected) << value;
    }
}

} // namespace
} // namespace qb
