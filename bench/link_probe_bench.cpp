// Link probes of one page through NetworkLinkProber, against a local server that answers each
// request after 200 ms: 200 distinct links (one by one they would take 40 s), then 200 probes
// of one and the same link (one request expected).

#include "net/network_link_prober.h"
#include "support/http_test_server.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr int kLinks = 200;
constexpr auto kAnswerDelay = std::chrono::milliseconds(200);

struct Outcome {
    double seconds = 0;
    int answered = 0;
};

// Starts every probe, then collects every answer, as a cleaning pass does.
Outcome probeAll(const std::vector<std::string>& links) {
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    {
        qb::NetworkLinkProber prober;
        std::vector<std::shared_future<bool>> answers;
        answers.reserve(links.size());
        for (const std::string& link : links) {
            answers.push_back(prober.probe(link, "/"));
        }
        for (const auto& answer : answers) {
            outcome.answered += answer.get() ? 1 : 0;
        }
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

} // namespace

int main() {
    qb::test::HttpTestServer server;
    server.answerOthers({200, {}, kAnswerDelay, false});

    std::vector<std::string> distinct;
    for (int i = 0; i < kLinks; ++i) {
        distinct.push_back(server.url("/page" + std::to_string(i) + ".htm"));
    }
    const Outcome spread = probeAll(distinct);
    std::printf("%d distinct links, each answered after %lld ms: %.2f s wall (%d answered; "
                "one by one: %.0f s; goal: under 4 s); peak requests at once: %d\n",
                kLinks, static_cast<long long>(kAnswerDelay.count()), spread.seconds,
                spread.answered, kLinks * 0.2, server.peakConcurrent());

    const int before = server.totalRequests();
    const Outcome same = probeAll(std::vector<std::string>(kLinks, server.url("/same.htm")));
    std::printf("%d probes of one link: %.2f s wall (%d answered), %d request(s) to the server\n",
                kLinks, same.seconds, same.answered, server.totalRequests() - before);
    return 0;
}
