// The cleaning pass with link checking on, over a page of 200 anchors, against a local server
// that answers each request after 200 ms: 200 distinct links (one by one they would take 40 s),
// then 200 anchors to one and the same link (one request expected).

#include "cleaning/cleaning_command.h"
#include "net/network_link_prober.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLinks = 200;
constexpr auto kAnswerDelay = std::chrono::milliseconds(200);

struct Outcome {
    double seconds = 0;
    int answered = 0;
};

// Cleans one page holding an anchor to each link, with link checking on, and counts the report
// lines marked as answering.
Outcome cleanPageOfLinks(const std::vector<std::string>& links) {
    qb::test::TempDir dir;
    std::string page;
    for (const std::string& link : links) {
        page += "<p><a class=x href=\"" + link + "\">link</a></p>\r\n";
    }
    qb::test::writeFile(dir / "links.htm", page);

    const auto start = std::chrono::steady_clock::now();
    {
        qb::CleaningOptions options;
        options.checkLinks = true;
        qb::NetworkLinkProber prober;
        qb::CommandSetup setup;
        setup.reportPath = dir / "report.txt";
        setup.prober = &prober;
        qb::CleaningCommand(options, setup).run({dir / "links.htm"});
    }
    Outcome outcome;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string report = qb::test::readFile(dir / "report.txt");
    for (auto at = report.find("     OK"); at != std::string::npos;
         at = report.find("     OK", at + 1)) {
        ++outcome.answered;
    }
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
    const Outcome spread = cleanPageOfLinks(distinct);
    std::printf("page of %d distinct links, each answered after %lld ms: %.2f s (%d marked OK; "
                "one by one: %.0f s; goal: under 4 s); peak requests at once: %d\n",
                kLinks, static_cast<long long>(kAnswerDelay.count()), spread.seconds,
                spread.answered, kLinks * 0.2, server.peakConcurrent());

    const int before = server.totalRequests();
    const Outcome same =
        cleanPageOfLinks(std::vector<std::string>(kLinks, server.url("/same.htm")));
    std::printf(
        "page of %d anchors to one link: %.2f s (%d marked OK), %d request(s) to the server\n",
        kLinks, same.seconds, same.answered, server.totalRequests() - before);
    return 0;
}
