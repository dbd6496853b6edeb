// Where a tag starts, where it and a comment end, and a tag's attributes, as a browser reads them.
#include "cleaning/tag_attributes.h"
#include "cleaning/tokenizer_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb {
namespace {

// Feeds `bytes` to a scanner whole and one byte at a time; both must find the end at the same
// index (npos when there is none).
template <typename Scanner> std::size_t endFoundBothWays(std::string_view bytes) {
    Scanner whole;
    const std::size_t at = whole.find(bytes);
    Scanner bytewise;
    std::size_t byByte = std::string_view::npos;
    for (std::size_t i = 0; i < bytes.size() && byByte == std::string_view::npos; ++i) {
        if (bytewise.find(bytes.substr(i, 1)) == 0) {
            byByte = i;
        }
    }
    EXPECT_EQ(at, byByte) << bytes;
    return at;
}

constexpr std::size_t npos = std::string_view::npos;

TEST(TokenizerRules, ABracketStartsATagOnlyBeforeALetterSlashLetterBangOrQuestionMark) {
    const struct {
        std::string_view after;
        TagStart start;
    } cases[] = {{"p>", TagStart::tag},     {"/p>", TagStart::tag},    {"!--", TagStart::tag},
                 {"?php", TagStart::tag},   {" p>", TagStart::text},   {">", TagStart::text},
                 {"=", TagStart::text},     {"3", TagStart::text},     {"<b>", TagStart::text},
                 {"/ p", TagStart::text},   {"/>", TagStart::text},    {"\xd0\x96", TagStart::text},
                 {"", TagStart::undecided}, {"/", TagStart::undecided}};
    for (const auto& c : cases) {
        EXPECT_EQ(tagStartBefore(c.after), c.start) << c.after;
    }
}

TEST(TokenizerRules, ATagEndsAtTheBracketOutsideItsQuotedValues) {
    const struct {
        std::string_view rest; // after the tag's name
        std::size_t end;
    } cases[] = {
        {"a=1>", 3},
        {"onclick=\"if (a>b) go()\">x", 23},
        {"title='it\"s > 2' b>", 18},
        {"a = \"x>y\" >", 10},
        {"x\"y>z\">", 3},   // a quote inside a name is a byte of it
        {"a=x\"y>z\">", 5}, // and inside an unquoted value
        {"a/=\"b>c\">", 5}, // after "/" an "=" starts a name, and the quote is no value's
        {"=\"a>\">", 3},    // so does an "=" where a name may start
        {"a=\"never closed>", npos},
        {"a=>", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endFoundBothWays<TagEnd>(c.rest), c.end) << c.rest;
    }
}

TEST(TokenizerRules, ACommentEndsAtItsDashesAndBracket) {
    const struct {
        std::string_view rest; // after "<!--"
        std::size_t end;
    } cases[] = {
        {" x -->", 5},    {" title>T</title -->", 18},
        {">", 0},         {"->", 1},
        {"-->", 2},       {" a --!>", 6},
        {" a ->", npos},  {" a --x-->", 8},
        {" a --->", 6},   {"!>", npos},
        {" <!-- -->", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endFoundBothWays<CommentEnd>(c.rest), c.end) << c.rest;
    }
}

TEST(TokenizerRules, AttributesAreReadAsABrowserReadsThem) {
    const struct {
        std::string_view rest;
        std::vector<std::string> read; // name|rest|value
    } cases[] = {
        {"href=\"a b\" title = 'x>y' checked>",
         {"href|=\"a b\"|\"a b\"", "title| = 'x>y'|'x>y'", "checked||"}},
        {"a=1/b=2 c>", {"a|=1/b=2|1/b=2", "c||"}},
        {"lang=\"x\"title=t>", {"lang|=\"x\"|\"x\"", "title|=t|t"}},
        {"=x \"q>", {"=x||", "\"q||"}},
        {"/ / id=7 />", {"id|=7|7"}},
        {"src=\x01x\x01>", {"src|=\x01x\x01|\x01x\x01"}},
        {">", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> read;
        TagAttributes attributes(c.rest);
        while (const std::optional<TagAttribute> attribute = attributes.next()) {
            read.push_back(std::string(attribute->name) + "|" + std::string(attribute->rest) + "|" +
                           std::string(attribute->value));
        }
        EXPECT_EQ(read, c.read) << c.rest;
    }
}

} // namespace
} // namespace qb
