// The cleaning pass with link checking on, over a page whose anchors point at a local server:
// the report lists every quoted value in page order, with "OK" where the server answers 200 or
// 302, and a link met twice is asked for once.
#include "cleaning/cleaning_command.h"
#include "net/network_link_prober.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(LinkCheckPass, WritesTheReportInPageOrderWithTheServersAnswers) {
    test::HttpTestServer server;
    // The answers are delayed by different times, and the first link of the page has the slowest
    // one, so a report written as answers arrive would come out in the wrong order.
    server.answer("/ok", {200, {}, std::chrono::milliseconds(150), false});
    // The redirect leads to another port and is not followed: the 302 itself earns the "OK".
    server.answer("/moved", {302, "http://127.0.0.1:1/elsewhere", {}, false});
    server.answer("/gone", {404, {}, {}, false});
    server.answer("/slow-ok", {200, {}, std::chrono::milliseconds(300), false});

    TempDir dir;
    writeFile(dir / "here.htm", "<p id=x>local</p>");
    // /ok is linked twice, as links 2 and 8, with other links between them.
    const std::string page = "<a href=\"" + server.url("/slow-ok") +
                             "\">1</a>"
                             "<a href=\"" +
                             server.url("/ok") +
                             "\">2</a>"
                             "<a href=\"" +
                             server.url("/gone") +
                             "\">3</a>"
                             "<a href=\"#top\">4</a>"
                             "<a href=\"" +
                             server.url("/moved") +
                             "\">5</a>"
                             "<a href=\"here.htm#x\">6</a>"
                             "<a href=\"here.htm#gone\">6b</a>"
                             "<a href=\"missing.htm\">7</a>"
                             "<a href=\"" +
                             server.url("/ok") + "\">8</a>";
    writeFile(dir / "a.htm", page);

    CleaningOptions options;
    options.checkLinks = true;
    NetworkLinkProber prober;
    CommandSetup setup;
    setup.reportPath = dir / "report.txt";
    // The setup keeps a pointer, so the prober must outlive the run.
    setup.prober = &prober;
    CleaningCommand(options, setup).run({dir / "a.htm"});

    // Builds one report line: the prefix, the quoted value, five spaces and "OK" if the link
    // answered, then CR LF.
    const auto line = [&](std::string_view prefix, const std::string& value, bool ok) {
        return std::string(prefix) + "\"" + value + "\"" + (ok ? "     OK" : "") + "\r\n";
    };
    // The "ext" prefix stands before web addresses and also before missing.htm, whose file does
    // not exist. here.htm#gone has a file but no such anchor, so it gets the blank prefix and no
    // "OK"; "#top" is listed the same way.
    EXPECT_EQ(readFile(dir / "report.txt"),
              "\r\n           " + (dir / "a.htm").string() + " :\r\n\r\n" +
                  line("ext  ", server.url("/slow-ok"), true) +
                  line("ext  ", server.url("/ok"), true) +
                  line("ext  ", server.url("/gone"), false) + line("     ", "#top", false) +
                  line("ext  ", server.url("/moved"), true) + line("     ", "here.htm#x", true) +
                  line("     ", "here.htm#gone", false) + line("ext  ", "missing.htm", false) +
                  line("ext  ", server.url("/ok"), true));
    EXPECT_EQ(server.requestCount("/ok"), 1);
    // One request each for /slow-ok, /ok, /gone and /moved; local links send none.
    EXPECT_EQ(server.totalRequests(), 4);
}

} // namespace
} // namespace qb
