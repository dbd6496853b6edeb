/*
 * Checks WebLinkPool, which asks web addresses in the background and hands out shared futures,
 * against a server on this machine that is told beforehand how to answer. The tests follow an
 * address from HEAD to a possible GET, through redirects and Retry-After waits, to its final
 * WebAnswer. They also check that an address is asked for once, that requests at the same time
 * stay within the limits per host and in all, and that destroying the pool completes the futures
 * still open.
 */
#include "net/web_link_pool.h"
#include "support/http_test_server.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace qb {
namespace {

using namespace std::chrono_literals;
using test::HttpAnswer;
using test::HttpTestServer;
using Outcome = WebAnswer::Outcome;

// /NAME0 redirects to /NAME1, and so on: /NAMEn answers 200.
void redirectChain(HttpTestServer& server, const std::string& name, int redirects) {
    for (int i = 0; i < redirects; ++i) {
        server.answer("/" + name + std::to_string(i),
                      {302, "/" + name + std::to_string(i + 1), {}, false});
    }
    server.answer("/" + name + std::to_string(redirects), {200, {}, {}, false});
}

// An HTTP-date `seconds` from now, as a Retry-After header may give it.
std::string httpDateIn(int seconds) {
    // Whole seconds: the fraction of the current second is cut off, so a date 2 seconds ahead is
    // really between 1 and 2 seconds away.
    const std::time_t when = std::time(nullptr) + seconds;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// One row of the table below: how to set up the server, the path to ask, and what must come back
// and have been sent.
struct AnswerCase {
    const char* name;
    std::function<void(HttpTestServer&)> serve;
    std::string path; // asked
    Outcome outcome;
    long status;
    std::string finalPath; // where the redirects led, if anywhere
    int requests;          // that the path asked got
    std::string lastMethod = "HEAD";
    std::chrono::milliseconds atLeast{0}; // before the answer came
};

TEST(WebLinkPool, AnswersAsTheServerDoes) {
    // The server takes a GET of the page but answers HEAD with the given status; 0 makes it close
    // the connection without an answer.
    const auto refuseHead = [](int status) {
        return [status](HttpTestServer& server) {
            server.answer("/page", {200, {}, {}, false});
            server.answerHead("/page", {status, {}, {}, false});
        };
    };
    // The first request gets one status and later ones the other. The inner function copies the
    // arguments, because it is called after this one has returned.
    const auto waitThen = [](int status, std::string retryAfter, int last) {
        return [=](HttpTestServer& server) {
            server.answerInTurn("/busy", {{status, {}, {}, false}, {last, {}, {}, false}});
            if (!retryAfter.empty()) {
                server.sendHeader("/busy", "Retry-After: " + retryAfter);
            }
        };
    };
    // Ten redirects are followed: /t0 ends at /t10 with 200, while /e10 answers with an eleventh,
    // so the result is its 302 and its address. A refused HEAD is repeated as GET. A busy answer
    // is repeated only if Retry-After gives an acceptable wait, and with a wait of 0 the limit
    // shows as three requests, the first and two retries. The date is made when its row runs,
    // since earlier rows take time; because of the cut second it promises at least 1 second, not
    // 2.
    const AnswerCase cases[] = {
        {"ok", [](auto& s) { s.answer("/ok", {}); }, "/ok", Outcome::ok, 200, "", 1},
        {"no content",
         [](auto& s) {
             s.answer("/empty", {204, {}, {}, false});
         },
         "/empty", Outcome::ok, 204, "", 1},
        {"missing", [](auto&) {}, "/missing", Outcome::httpError, 404, "", 1},
        {"redirects", [](auto& s) { redirectChain(s, "r", 3); }, "/r0", Outcome::ok, 200, "/r3", 1},
        {"redirect to a missing page",
         [](auto& s) {
             s.answer("/moved", {301, "/nowhere", {}, false});
         },
         "/moved", Outcome::httpError, 404, "/nowhere", 1},
        {"10 redirects", [](auto& s) { redirectChain(s, "t", 10); }, "/t0", Outcome::ok, 200,
         "/t10", 1},
        {"11 redirects", [](auto& s) { redirectChain(s, "e", 11); }, "/e0",
         Outcome::tooManyRedirects, 302, "/e10", 1},
        {"HEAD refused 405", refuseHead(405), "/page", Outcome::ok, 200, "", 2, "GET"},
        {"HEAD refused 501", refuseHead(501), "/page", Outcome::ok, 200, "", 2, "GET"},
        {"HEAD closed unanswered", refuseHead(0), "/page", Outcome::ok, 200, "", 2, "GET"},
        {"GET refused too",
         [](auto& s) {
             s.answer("/page", {405, {}, {}, false});
         },
         "/page", Outcome::httpError, 405, "", 2, "GET"},
        {"429 for a second", waitThen(429, "1", 200), "/busy", Outcome::ok, 200, "", 2, "HEAD", 1s},
        {"503 until a date", [&](HttpTestServer& s) { waitThen(503, httpDateIn(2), 200)(s); },
         "/busy", Outcome::ok, 200, "", 2, "HEAD", 1s},
        {"503 for too long", waitThen(503, "3600", 200), "/busy", Outcome::httpError, 503, "", 1},
        {"429 without a wait", waitThen(429, "", 200), "/busy", Outcome::httpError, 429, "", 1},
        {"429 past the retries", waitThen(429, "0", 429), "/busy", Outcome::httpError, 429, "", 3},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and pool for each row, so counts start at zero and no earlier answer is
        // reused.
        HttpTestServer server;
        c.serve(server);
        WebLinkPool pool;
        const auto start = std::chrono::steady_clock::now();
        // Kept as a copy: the future is a temporary, and a reference into it could dangle.
        const WebAnswer answer = pool.ask(server.url(c.path)).get();
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast);
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.status, c.status);
        // The final address stays empty when there was no redirect.
        EXPECT_EQ(answer.finalAddress, c.finalPath.empty() ? "" : server.url(c.finalPath));
        EXPECT_EQ(server.requestCount(c.path), c.requests);
        const std::vector<std::string> request = server.lastRequest(c.path);
        ASSERT_FALSE(request.empty());
        EXPECT_EQ(request.front().substr(0, request.front().find(' ')), c.lastMethod);
    }
}

TEST(WebLinkPool, NamesItselfInItsRequests) {
    HttpTestServer server;
    WebLinkPool pool;
    // No answer is set for /who, but the server still records the request that it turns down.
    pool.ask(server.url("/who")).wait();
    const std::vector<std::string> request = server.lastRequest("/who");
    EXPECT_NE(std::find(request.begin(), request.end(), "User-Agent: quillbrook-links/" QB_VERSION),
              request.end());
}

TEST(WebLinkPool, TellsASilentServerFromNone) {
    HttpTestServer server;
    server.answer("/silent", {200, {}, {}, true});
    WebCheckSettings settings;
    // Shortened for the silent server; the refused port fails without waiting for it.
    settings.requestTimeout = 300ms;
    WebLinkPool pool(settings);
    const WebAnswer silent = pool.ask(server.url("/silent")).get();
    EXPECT_EQ(silent.outcome, Outcome::timedOut);
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/";
    const WebAnswer none = pool.ask(refused).get();
    EXPECT_EQ(none.outcome, Outcome::failed);
    // No HTTP answer came, so the status is 0 and detail tells the reason.
    EXPECT_EQ(none.status, 0);
    EXPECT_FALSE(none.detail.empty());
}

TEST(WebLinkPool, AsksEachAddressOnce) {
    HttpTestServer server;
    // The delay keeps the first request open while the others ask, so they must join one under way
    // and not just find a finished answer.
    server.answer("/once", {200, {}, 100ms, false});
    WebLinkPool pool;
    std::vector<std::shared_future<WebAnswer>> answers;
    for (int i = 0; i < 20; ++i) {
        answers.push_back(pool.ask(server.url("/once")));
    }
    // Cleaned as it is sent (a tab dropped), the address is the same.
    answers.push_back(pool.ask(server.url("/on\tce")));
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.get().outcome, Outcome::ok);
    }
    EXPECT_EQ(server.requestCount("/once"), 1);
    // Another address (the letter case of a path matters) is asked on its own.
    EXPECT_EQ(pool.ask(server.url("/ONCE")).get().status, 404);
    // One for /once, shared by 21 calls, and one for /ONCE.
    EXPECT_EQ(server.totalRequests(), 2);
}

// With two hosts the peak is the smaller of twice perHost and total: 4 for 2 and 16, 3 for 2 and
// 3, 2 for 1 and 16.
struct LimitCase {
    std::size_t perHost;
    std::size_t total;
    int peak; // requests at once to the two hosts together
};

TEST(WebLinkPool, KeepsToItsLimitsPerHostAndInAll) {
    for (const LimitCase c : {LimitCase{2, 16, 4}, LimitCase{2, 3, 3}, LimitCase{1, 16, 2}}) {
        SCOPED_TRACE(std::to_string(c.perHost) + " per host, " + std::to_string(c.total));
        HttpTestServer server;
        // Held requests stay open, so they pile up until the pool's own limits stop them.
        server.hold();
        WebCheckSettings settings;
        settings.perHost = c.perHost;
        settings.total = c.total;
        WebLinkPool pool(settings);
        std::vector<std::shared_future<WebAnswer>> answers;
        // Two names for the same server, which the pool counts as two hosts. Twelve addresses in
        // all are more than any of the limits lets through at once.
        for (const std::string host : {"127.0.0.1", "localhost"}) {
            for (int i = 0; i < 6; ++i) {
                answers.push_back(pool.ask("http://" + host + ":" + std::to_string(server.port()) +
                                           "/p" + std::to_string(i)));
            }
        }
        ASSERT_TRUE(server.waitForConcurrent(c.peak, 10s));
        std::this_thread::sleep_for(100ms); // a request past the limits would come meanwhile
        // Must come before the answers are read, since get() would wait for requests that are
        // still held.
        server.release();
        for (const auto& answer : answers) {
            EXPECT_EQ(answer.get().status, 404);
        }
        EXPECT_EQ(server.peakConcurrent(), c.peak);
        EXPECT_LE(server.peakConcurrentAt("127.0.0.1"), static_cast<int>(c.perHost));
        EXPECT_LE(server.peakConcurrentAt("localhost"), static_cast<int>(c.perHost));
    }
}

TEST(WebLinkPool, GoingAwayGivesUpWhatIsUnanswered) {
    HttpTestServer server;
    server.answerOthers({200, {}, {}, true});
    // This address is answered at once, so the pool is left waiting to retry it, while the others
    // are left waiting for an answer.
    server.answer("/busy", {429, {}, {}, false});
    server.sendHeader("/busy", "Retry-After: 20");
    std::vector<std::shared_future<WebAnswer>> answers;
    {
        // The default time-outs and the Retry-After are far longer than this test may take:
        // going away must not wait for them.
        WebLinkPool pool;
        answers.push_back(pool.ask(server.url("/busy")));
        for (int i = 0; i < 20; ++i) {
            answers.push_back(pool.ask(server.url("/silent" + std::to_string(i))));
        }
        // Makes sure that requests are under way when the pool is destroyed at the end of the
        // block.
        ASSERT_TRUE(server.waitForConcurrent(2, 10s));
    }
    // The retry that was due after 20 seconds is dropped, not sent early.
    EXPECT_EQ(server.requestCount("/busy"), 1);
    for (const auto& answer : answers) {
        // Each future must be complete once the destructor has returned. This is checked without
        // waiting, so an unfinished one fails the test where get() would hang.
        ASSERT_EQ(answer.wait_for(0s), std::future_status::ready);
        EXPECT_EQ(answer.get().outcome, Outcome::failed);
    }
}

} // namespace
} // namespace qb
