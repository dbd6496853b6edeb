/*
 * Feeds fixed texts, laid out like the kernel's IPv4 and IPv6 route tables, to two parsers that
 * say whether a route leads out of the machine. Those cases give the same result on every machine.
 * The last test reads the live tables through the same parsers and uses their answer as a limit on
 * what isConnectedToNetwork may claim.
 */
#include "net/connectivity_check.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace qb {
namespace {

// The header's first word is not "lo", so a parser that took this line for a route would find a
// way out on a machine that has none. The "header only" case guards against that.
constexpr std::string_view kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTable, FindsRoutesOnlyThroughInterfacesOtherThanLoopback) {
    struct Case {
        const char* name;
        std::string body;
        bool expected;
    };
    // The last case puts eth0 after lo and leaves out the final newline: stopping at the first
    // row, or dropping an unfinished last line, would turn its answer to false.
    const Case cases[] = {
        {"empty file", "", false},
        {"header only", std::string(kRouteHeader), false},
        {"loopback only",
         std::string(kRouteHeader) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n",
         false},
        {"eth0 default route",
         std::string(kRouteHeader) +
             "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         true},
        {"eth0 after loopback, no final newline",
         std::string(kRouteHeader) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"
                                     "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeTableHasRoute(c.body), c.expected) << c.name;
    }
}

TEST(Ipv6RouteTable, FindsRoutesOnlyThroughDevicesOtherThanLoopback) {
    const std::string loopback = "00000000000000000000000000000001 80 "
                                 "00000000000000000000000000000000 00 "
                                 "00000000000000000000000000000000 00000000 00000002 00000000 "
                                 "80200001       lo\n";
    // Same device as the row below. Only the destination and its prefix length differ, so this row
    // has to be rejected by its destination, not by its device name.
    const std::string linkLocal = "fe800000000000000000000000000000 40 "
                                  "00000000000000000000000000000000 00 "
                                  "00000000000000000000000000000000 00000100 00000001 00000000 "
                                  "00000001     eth0\n";
    const std::string ethernet = "00000000000000000000000000000000 00 "
                                 "00000000000000000000000000000000 00 "
                                 "00000000000000000000000000000000 00000100 00000001 00000000 "
                                 "00000001     eth0\n";
    EXPECT_FALSE(ipv6RouteTableHasRoute(""));
    EXPECT_FALSE(ipv6RouteTableHasRoute(loopback));
    EXPECT_TRUE(ipv6RouteTableHasRoute(ethernet));
    EXPECT_TRUE(ipv6RouteTableHasRoute(loopback + ethernet));
    // Every IPv6 interface has a link-local route; it is no way out of the machine.
    EXPECT_FALSE(ipv6RouteTableHasRoute(loopback + linkLocal));
    // A truncated line names no device.
    EXPECT_FALSE(ipv6RouteTableHasRoute("fe800000000000000000000000000000 40 eth0\n"));
}

// Reads to the end of the stream without asking for a size, since files under /proc report a size
// of zero. A file that cannot be opened gives an empty string, which both parsers take as "no
// route".
std::string readProcFile(const char* path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The answer depends on the machine, but never says "connected" while neither of the machine's
// route tables leads anywhere but through loopback.
TEST(Connectivity, ConnectedOnlyWithARouteBeyondLoopback) {
    const bool anyRoute = routeTableHasRoute(readProcFile("/proc/net/route")) ||
                          ipv6RouteTableHasRoute(readProcFile("/proc/net/ipv6_route"));
    // Checks one direction only: "connected" requires a route, while a machine that has a route
    // and still reports "not connected" passes.
    EXPECT_TRUE(!isConnectedToNetwork() || anyRoute);
}

} // namespace
} // namespace qb
