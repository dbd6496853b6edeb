#pragma once

#include <string_view>

namespace qb {

// True when the machine looks connected: some interface other than loopback is up and running,
// and a route (IPv4 or IPv6) leads through an interface other than loopback. Sends nothing.
bool isConnectedToNetwork();

// The text of /proc/net/route holds a route through an interface other than "lo".
bool routeTableHasRoute(std::string_view procNetRoute);
// The text of /proc/net/ipv6_route holds a route through a device other than "lo".
bool ipv6RouteTableHasRoute(std::string_view procNetIpv6Route);

} // namespace qb
