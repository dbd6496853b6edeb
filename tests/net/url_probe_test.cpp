/*
 * Checks urlProbe, which answers whether a link works, against a server on this machine and files
 * in a temporary folder. A web address is asked for with one GET and counts as working for status
 * 200 or 302; other values are looked up as files from the folder passed as second argument. The
 * server counts what reaches it, so the tests can also show that a request was not sent, repeated
 * or redirected.
 */
#include "net/url_probe.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace qb {
namespace {

using namespace std::chrono_literals;
using test::HttpAnswer;
using test::HttpTestServer;
using test::TempDir;

// Short time-outs: every server here is on this machine.
ProbeSettings quickSettings() {
    ProbeSettings settings;
    settings.connectTimeout = 300ms;
    settings.requestTimeout = 300ms;
    return settings;
}

TEST(UrlProbe, AnswersTrueExactlyForStatus200And302) {
    HttpTestServer server;
    // 204 is a failure here, whereas WebLinkPool takes it as a success.
    const std::pair<int, bool> cases[] = {
        {200, true}, {302, true}, {301, false}, {404, false}, {500, false}, {204, false},
    };
    for (const auto& [status, expected] : cases) {
        const std::string path = "/status" + std::to_string(status);
        // Both redirects name a target, so the count of /elsewhere after the loop shows whether
        // either was followed.
        server.answer(path, {status, status == 302 || status == 301 ? "/elsewhere" : "", {}, {}});
        EXPECT_EQ(urlProbe(server.url(path), "/"), expected) << status;
        // A failing status is not tried again.
        EXPECT_EQ(server.requestCount(path), 1) << status;
    }
    EXPECT_EQ(server.requestCount("/elsewhere"), 0);
}

TEST(UrlProbe, SendsAGetWithTheAgentAndNoCacheHeaders) {
    HttpTestServer server;
    server.answer("/page", {});
    ASSERT_TRUE(urlProbe(server.url("/page?a=1&b=%20"), "/"));

    // The server answers by path without the query, but keeps the request under its full target,
    // so the query must be given here.
    const std::vector<std::string> request = server.lastRequest("/page?a=1&b=%20");
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request.front(), "GET /page?a=1&b=%20 HTTP/1.1");
    for (const char* header :
         {"User-Agent: InetURL:/1.0", "Cache-Control: no-cache", "Pragma: no-cache"}) {
        EXPECT_NE(std::find(request.begin(), request.end(), header), request.end()) << header;
    }
}

TEST(UrlProbe, SendsSpacesEscapedAndDropsLineBreaks) {
    HttpTestServer server;
    server.answerOthers({200, {}, {}, {}});
    // The escape already present must not be escaped again, which would turn %20 into %2520. CR
    // and LF are removed, so a value cannot break the request line in two.
    const std::pair<std::string, std::string> cases[] = {
        {"/my page.htm?q=a b", "/my%20page.htm?q=a%20b"},
        {"/line\r\nbreak.htm", "/linebreak.htm"},
        {"/already%20escaped.htm", "/already%20escaped.htm"},
    };
    for (const auto& [path, target] : cases) {
        EXPECT_TRUE(urlProbe(server.url(path), "/")) << path;
        EXPECT_EQ(server.requestCount(target), 1) << path;
    }
}

TEST(UrlProbe, TakesTheSchemeInAnyLetterCase) {
    HttpTestServer server;
    server.answer("/page", {});
    const std::string address = server.url("/page");
    // Cuts off the four letters of "http" and puts the same scheme back in other letter case.
    EXPECT_TRUE(urlProbe("HTTP" + address.substr(4), "/"));
    EXPECT_TRUE(urlProbe("hTtP" + address.substr(4), "/"));
    EXPECT_EQ(server.requestCount("/page"), 2);
}

TEST(UrlProbe, DoesNotFollowRedirects) {
    HttpTestServer server;
    // An absolute address, a path and two other schemes. The ftp one points at a port that refuses
    // connections, so following it could not give the expected true.
    const std::string locations[] = {
        server.url("/landing"),
        "/landing",
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + std::to_string(test::refusedPort()) + "/x",
    };
    for (const std::string& location : locations) {
        server.answer("/moved", {302, location, {}, {}});
        // The path is the same in each turn and the server's count keeps growing, so the
        // difference is compared.
        const int before = server.totalRequests();
        EXPECT_TRUE(urlProbe(server.url("/moved"), "/")) << location;
        EXPECT_EQ(server.totalRequests() - before, 1) << location;
    }
    EXPECT_EQ(server.requestCount("/landing"), 0);
}

TEST(UrlProbe, FailuresAnswerFalse) {
    // A refused connection, a port that is not a number and an address without a host are all
    // answered with false.
    EXPECT_FALSE(urlProbe("http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/x", "/",
                          quickSettings()));
    EXPECT_FALSE(urlProbe("http://127.0.0.1:not-a-port/x", "/", quickSettings()));
    EXPECT_FALSE(urlProbe("http://", "/", quickSettings()));
}

TEST(UrlProbe, GivesUpOnAServerThatNeverAnswers) {
    HttpTestServer server;
    // The last field makes the server take the request and never answer it, so the time-out has to
    // end the wait.
    server.answer("/silent", {200, {}, {}, true});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(urlProbe(server.url("/silent"), "/", quickSettings()));
    // The time-out ended the request (the bound is generous: this checks the end, not speed).
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The request did arrive, and a time-out is not followed by a second try.
    EXPECT_EQ(server.requestCount("/silent"), 1);
}

TEST(UrlProbe, NeverRequestsOtherSchemesFragmentsOrSchemeRelativeLinks) {
    HttpTestServer server;
    server.answerOthers({200, {}, {}, {}});
    // The address of the running server, so that a request sent by mistake would arrive and be
    // counted.
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    const std::string values[] = {
        "#top",
        "mailto:a@b",
        "javascript:x()",
        "ftp://" + hostPort + "/x",
        "//" + hostPort + "/x",
        "file:///etc/passwd",
        "data:text/html,x",
        "http:" + hostPort + "/x",
        "",
    };
    TempDir folder;
    for (const std::string& value : values) {
        // The empty value names the folder itself, which exists, so it is the one that answers
        // true.
        EXPECT_EQ(urlProbe(value, folder.path()), value.empty()) << value;
    }
    EXPECT_EQ(server.totalRequests(), 0);
}

TEST(UrlProbe, RelativeLinksAnswerWhetherTheFileAndTheFragmentsAnchorExist) {
    HttpTestServer server;
    server.answerOthers({200, {}, {}, {}});
    TempDir folder;
    test::writeFile(folder / "page.htm", "x");
    test::writeFile(folder / "my page.htm", "<h2 id=part>x</h2>");
    std::filesystem::create_directories(folder / "sub" / "deeper");
    test::writeFile(folder / "sub" / "pic.png", "x");
    // A working web address placed in a query: the answer must depend on the file before the "?"
    // alone.
    const std::string address = server.url("/page.htm");
    // "my%2page.htm" holds no valid escape and is looked up as written, so no file matches. A
    // directory is enough for a link without a fragment, and a full path is taken as it stands.
    const std::pair<std::string, bool> cases[] = {
        {"page.htm", true},
        {"page.htm?next=" + address, true},
        {"missing.htm?next=" + address, false},
        {"my%20page.htm#part", true},
        {"my%20page.htm#other", false},
        {"my page.htm", true},
        {"my%2page.htm", false},
        {"sub/pic.png?size=2", true},
        {"sub\\pic.png", true},
        {"sub/deeper", true},
        {"sub/deeper/../pic.png", true},
        {"sub/missing.png", false},
        {"./page.htm", true},
        {"PAGE.htm", false},
        {(folder / "page.htm").string(), true},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(urlProbe(value, folder.path()), expected) << value;
    }
    EXPECT_EQ(server.totalRequests(), 0);
}

} // namespace
} // namespace qb
