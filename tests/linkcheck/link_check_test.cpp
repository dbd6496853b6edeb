/*
 * Writes small sites into a temporary directory, runs checkLinks over them and compares the broken
 * links, turned into text, with an expected list. The fixture's page() writes a file and may enter
 * it in setup_; check() runs the checker on that setup, keeps the counts for the test and returns
 * the text made by described(). Pages must be written before check(), because links are judged by
 * the files on disk. Web links are answered by TableWebChecker without a network.
 */
#include "linkcheck/link_check.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qb {
namespace {

namespace fs = std::filesystem;

// Gives one line per broken link, such as "b.htm:1:59 index.htm#no fragment". The order of
// result.broken is kept, so comparing the text checks the order too.
std::string described(const LinkCheckResult& result, const LinkCheckSetup& setup) {
    std::string text;
    for (const BrokenLink& link : result.broken) {
        // link.page is an index into setup.pages, so a result must be described with the setup it
        // was made from.
        text += fs::relative(setup.pages[link.page].path, setup.pages[link.page].root).native() +
                ":" + std::to_string(link.line) + ":" + std::to_string(link.column) + " " +
                link.link + " ";
        switch (link.breakage) {
        case Breakage::missingFile:
            text += "file";
            break;
        case Breakage::missingFragment:
            text += "fragment";
            break;
        case Breakage::caseDiffers:
            text += "case " + link.detail;
            break;
        case Breakage::web:
            text += "web " + std::to_string(link.web.status);
            break;
        }
        text += "\n";
    }
    return text;
}

class LinkCheckTest : public ::testing::Test {
  protected:
    LinkCheckTest() { fs::create_directories(site_); }

    // With checked false the file is there for links to lead to, but its own links are not read
    // and pages_ does not count it.
    void page(const std::string& name, std::string_view text, bool checked = true) {
        fs::create_directories((site_ / name).parent_path());
        test::writeFile(site_ / name, text);
        if (checked) {
            setup_.pages.push_back({site_ / name, site_});
        }
    }

    std::string check() {
        const LinkCheckResult result = checkLinks(setup_);
        pages_ = result.pages;
        links_ = result.links;
        return described(result, setup_);
    }

    test::TempDir dir_;
    // Built from dir_, which must therefore stay declared above it; the constructor body needs
    // both.
    fs::path site_ = dir_ / "site";
    LinkCheckSetup setup_;
    std::size_t pages_ = 0;
    std::size_t links_ = 0;
};

TEST_F(LinkCheckTest, FindsMissingFilesFragmentsAndLetterCase) {
    // Link 7 starts at the site root, link 9 needs just the directory, and link 11 finds id=d in
    // docs/index.html. Link 10 fails as a file because sub has no index page, link 8 because its
    // target, though it exists, lies outside the root, and link 14 because a slash follows a file
    // name. Links 12 and 13 pass: a text file is not searched for anchors, and #top needs none.
    page("index.htm", "<a href=b.htm#later>1</a> <a href=b.htm#none>2</a>\n"
                      "<a href='#here'>3</a><p id=here> <a href=#gone>4</a>\n"
                      "<a href=Sub/Page.HTM>5</a> <a href=sub/nothing.htm>6</a>\n"
                      "<a href=/sub/page.htm#p>7</a> <a href=../outside.htm>8</a>\n"
                      "<a href=sub/>9</a> <a href=sub/#x>10</a> <a href=docs#d>11</a>\n"
                      "<a href=notes.txt#any>12</a> <a href=b.htm#top>13</a>\n"
                      "<a href=b.htm/>14</a>\n");
    page("b.htm", "<a name=later></a><a href=index.htm#here>back</a> <a href=index.htm#no>x</a>");
    page("sub/page.htm", "<div id=p></div>");
    page("docs/index.html", "<b id=d>", false);
    page("notes.txt", "", false);
    test::writeFile(dir_ / "outside.htm", "");
    EXPECT_EQ(check(), "index.htm:1:35 b.htm#none fragment\n"
                       "index.htm:2:42 #gone fragment\n"
                       "index.htm:3:9 Sub/Page.HTM case sub/page.htm\n"
                       "index.htm:3:36 sub/nothing.htm file\n"
                       "index.htm:4:39 ../outside.htm file\n"
                       "index.htm:5:28 sub/#x file\n"
                       "index.htm:7:9 b.htm/ file\n"
                       "b.htm:1:59 index.htm#no fragment\n");
    EXPECT_EQ(pages_, 3U);
    // 14 links in index.htm and 2 in b.htm, good and broken alike.
    EXPECT_EQ(links_, 16U);
}

TEST_F(LinkCheckTest, ReadsNamesAsBytesAndWidePagesDecoded) {
    // A Windows-1251 name written raw names the file of those bytes; %-escapes and references
    // name UTF-8 bytes.
    test::writeFile(site_ / "\xcf\xf0\xe8\xec\xe5\xf0.htm", "<a name=\xe0>");
    test::writeFile(site_ / "\xd0\x9f.htm", "<p id=\xd1\x8f>");
    page("cp1251.htm", "<a href='\xcf\xf0\xe8\xec\xe5\xf0.htm#\xe0'>1</a>"
                       "<a href='%D0%9F.htm#%D1%8F'>2</a><a href='&#1055;.htm#x'>3</a>"
                       "<a href='\xef\xf0\xe8\xec\xe5\xf0.htm'>4</a><a href='%D0%BF.htm'>5</a>");
    const test::WideForm& utf16 = test::wideForms()[0];
    page("wide.htm",
         test::encodeWide("<a href='\xd0\x9f.htm#\xd1\x8f'>1</a>\n<a href='#\xd0\xb2'>2</a>"
                          "<i id='\xd0\xb2'></i><a href='#\xd0\xb3'>3</a>",
                          utf16));
    page("links.htm", "<a href='wide.htm#\xd0\xb2'>1</a><a href='wide.htm#x'>2</a>");
    EXPECT_EQ(check(), "cp1251.htm:1:71 \xd0\x9f.htm#x fragment\n"
                       "cp1251.htm:1:100 \xef\xf0\xe8\xec\xe5\xf0.htm file\n"
                       "cp1251.htm:1:126 %D0%BF.htm case \xd0\x9f.htm\n"
                       "wide.htm:2:44 #\xd0\xb3 fragment\n"
                       "links.htm:1:37 wide.htm#x fragment\n")
        << "the Cyrillic case of 1251 bytes is not folded; that of UTF-8 is";
}

// A checker of web addresses that answers from a table and counts what it is asked.
class TableWebChecker : public WebLinkChecker {
  public:
    std::shared_future<WebAnswer> ask(const std::string& address) override {
        ++asked[address];
        std::promise<WebAnswer> answer;
        WebAnswer value;
        value.outcome =
            address.ends_with("/ok") ? WebAnswer::Outcome::ok : WebAnswer::Outcome::httpError;
        value.status = address.ends_with("/ok") ? 200 : 404;
        answer.set_value(value);
        return answer.get_future().share();
    }
    std::map<std::string, int> asked;
};

TEST_F(LinkCheckTest, WebLinksAreAskedOnlyWithAChecker) {
    page("a.htm", "<a href=http://h/ok>1</a><a href=HTTPS://h/gone>2</a><a href=mailto:x>3</a>");
    // Without a checker web links are neither reported nor counted; mailto: is not counted in
    // either run.
    EXPECT_EQ(check(), "");
    EXPECT_EQ(links_, 0U);
    TableWebChecker web;
    setup_.web = &web;
    EXPECT_EQ(check(), "a.htm:1:34 HTTPS://h/gone web 404\n");
    EXPECT_EQ(links_, 2U);
    EXPECT_EQ(web.asked.size(), 2U);
}

TEST_F(LinkCheckTest, AnUnreadablePageIsToldAndItsFragmentsAreNotHeldAgainstLinks) {
    page("a.htm", "<a href=b.htm#x>1</a><a href=c.htm#y>2</a>");
    page("b.htm", "<p id=x>");
    page("c.htm", "\xff\xfe\x00"); // UTF-16 cut short
    setup_.pages.push_back({site_ / "gone.htm", site_});
    const LinkCheckResult result = checkLinks(setup_);
    EXPECT_TRUE(result.broken.empty());
    ASSERT_EQ(result.unread.size(), 2U);
    // These are indexes into setup_.pages: 2 is c.htm, 3 is gone.htm. The link to c.htm#y is not
    // reported, because the file exists and its anchors are unknown.
    EXPECT_EQ(result.unread[0].page, 2U);
    EXPECT_EQ(result.unread[1].page, 3U);
    EXPECT_EQ(result.pages, 2U);
}

TEST_F(LinkCheckTest, ManyPagesComeOutInOrderWhateverTheThreads) {
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "p" + std::to_string(1000 + i) + ".htm";
        // Every third page, 0 to 198, asks for an anchor b that no page has, so 67 links are
        // broken. Targets wrap around: page 198 links to (198 + 7) % 200 = 5, that is p1005.htm.
        page(name, "<a id=a href=p" + std::to_string(1000 + (i + 7) % 200) + ".htm#" +
                       (i % 3 == 0 ? "b" : "a") + ">x</a>");
        if (i % 3 == 0) {
            expected +=
                name + ":1:14 p" + std::to_string(1000 + (i + 7) % 200) + ".htm#b fragment\n";
        }
    }
    for (const std::size_t readers : {1U, 3U, 16U}) {
        setup_.readers = readers;
        std::size_t lastProgress = 0;
        // Set again for each run, because it refers to a variable that lives for one turn of the
        // loop.
        setup_.progress = [&](std::size_t done) { lastProgress = done; };
        EXPECT_EQ(check(), expected) << readers;
        EXPECT_EQ(lastProgress, 200U);
    }
}

} // namespace
} // namespace qb
