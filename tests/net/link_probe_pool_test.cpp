/*
 * Exercises the pool, and the prober built on it, against a local server and a temporary folder.
 * Probing hands back a shared future, and the tests wait on it before they read the server's
 * counters, since only then is the request sure to be over. Together they pin down that equal
 * addresses share one request, that requests overlap only up to a bound, and that a pool going
 * away still settles its futures.
 */
#include "net/link_probe_pool.h"
#include "net/network_link_prober.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qb {
namespace {

using namespace std::chrono_literals;
using test::HttpAnswer;
using test::HttpTestServer;
using test::TempDir;

// A zero wait only polls. A future whose work is deferred until get() reports "deferred", so it
// does not count as ready here.
bool isReady(const std::shared_future<bool>& answer) {
    return answer.wait_for(0s) == std::future_status::ready;
}

TEST(LinkProbePool, AsksTheSameAddressOnce) {
    HttpTestServer server;
    // The delay gives the other 49 probes time to arrive while the first request is still open, so
    // they have to join a pending request rather than reuse a finished answer.
    server.answer("/same", {200, {}, 100ms, false});
    LinkProbePool pool;
    std::vector<std::shared_future<bool>> answers;
    for (int i = 0; i < 50; ++i) {
        // The folder differs on each round but has no bearing on a full web address, so it must
        // not make the links count as different.
        answers.push_back(pool.probe(server.url("/same"), "/pages/" + std::to_string(i)));
    }
    for (const auto& answer : answers) {
        EXPECT_TRUE(answer.get());
    }
    EXPECT_EQ(server.requestCount("/same"), 1);
    // Another address (the letter case of a path matters) is asked on its own.
    EXPECT_FALSE(pool.probe(server.url("/SAME"), "/").get());
    EXPECT_EQ(server.totalRequests(), 2);
}

TEST(LinkProbePool, AsksManySlowAddressesSideBySideWithinTheBound) {
    HttpTestServer server;
    server.answerOthers({200, {}, 200ms, false});
    LinkProbePool pool;
    std::vector<std::shared_future<bool>> answers;
    for (int i = 0; i < 40; ++i) {
        answers.push_back(pool.probe(server.url("/slow" + std::to_string(i)), "/"));
    }
    for (const auto& answer : answers) {
        EXPECT_TRUE(answer.get());
    }
    EXPECT_EQ(server.totalRequests(), 40);
    EXPECT_LE(server.peakConcurrent(), static_cast<int>(LinkProbePool::kDefaultMaxRequests));
    // Sending one request at a time would satisfy the upper bound too. This line shows that
    // requests really overlap.
    EXPECT_GT(server.peakConcurrent(), 1);
}

TEST(LinkProbePool, RespectsASmallerBound) {
    HttpTestServer server;
    server.answerOthers({200, {}, 50ms, false});
    // Twelve different addresses against a bound of three, so nine of them cannot be in the first
    // group and have to wait for a free place.
    LinkProbePool pool({}, 3);
    std::vector<std::shared_future<bool>> answers;
    for (int i = 0; i < 12; ++i) {
        answers.push_back(pool.probe(server.url("/p" + std::to_string(i)), "/"));
    }
    for (const auto& answer : answers) {
        EXPECT_TRUE(answer.get());
    }
    EXPECT_LE(server.peakConcurrent(), 3);
}

TEST(LinkProbePool, AnswersLocalAndUnrequestedLinksAtOnce) {
    TempDir folder;
    test::writeFile(folder / "a b.htm", "x");
    LinkProbePool pool;
    const std::pair<std::string_view, bool> cases[] = {
        {"a%20b.htm", true}, {"a b.htm?x", true},   {"missing.htm", false},
        {"#top", false},     {"mailto:a@b", false},
    };
    for (const auto& [value, expected] : cases) {
        const auto answer = pool.probe(value, folder.path());
        // Checked before get(), which would otherwise block and hide an answer that came late.
        ASSERT_TRUE(isReady(answer)) << value;
        EXPECT_EQ(answer.get(), expected) << value;
    }
}

TEST(LinkProbePool, GoingAwayAnswersFalseAndGivesUpWaitingRequests) {
    HttpTestServer server;
    server.answerOthers({200, {}, {}, true});
    // Declared outside the block, so the futures outlive the pool and can be examined after it is
    // gone.
    std::vector<std::shared_future<bool>> answers;
    const auto start = std::chrono::steady_clock::now();
    {
        // The default time-outs (far longer than this test may take): going away must not
        // wait for them.
        LinkProbePool pool;
        for (int i = 0; i < 40; ++i) {
            answers.push_back(pool.probe(server.url("/silent" + std::to_string(i)), "/"));
        }
        std::this_thread::sleep_for(100ms); // some requests are now on the wire
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    for (const auto& answer : answers) {
        // Each future must hold a real false. If the pool merely dropped its promises, the futures
        // would be ready as well, but get() would throw.
        ASSERT_TRUE(isReady(answer));
        EXPECT_FALSE(answer.get());
    }
}

TEST(NetworkLinkProber, ProbesThroughItsPool) {
    HttpTestServer server;
    server.answer("/ok", {});
    TempDir folder;
    test::writeFile(folder / "here.htm", "x");
    NetworkLinkProber prober;
    const auto web = prober.probe(server.url("/ok"), folder.path());
    const auto again = prober.probe(server.url("/ok"), folder.path());
    const auto missing = prober.probe(server.url("/missing"), folder.path());
    EXPECT_TRUE(prober.probe("here.htm", folder.path()).get());
    EXPECT_TRUE(web.get());
    EXPECT_TRUE(again.get());
    EXPECT_FALSE(missing.get());
    EXPECT_EQ(server.requestCount("/ok"), 1);
}

} // namespace
} // namespace qb
