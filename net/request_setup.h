#pragma once

#include <curl/curl.h>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// What every web request of this layer does alike: the address as sent, the proxies, the
// protocols, where the headers end.

// The address as a browser would send it: tabs and line breaks dropped, spaces and other
// control bytes %-escaped (libcurl refuses them raw); the rest is left to libcurl.
std::string requestableAddress(const std::string& address);

// The no_proxy list of a request: loopback addresses are never asked through a proxy, since no
// proxy can reach this machine's own services. Any no_proxy list of the user is kept.
std::string noProxyList();

// Only http and https are ever requested, whatever the address or a redirect says.
CURLcode restrictToWeb(CURL* handle);

// For a header line of the transfer on `handle`: the status of the final response when the line
// is the empty one that ends its headers, else none (1xx interim responses are passed over).
std::optional<long> finalStatusAt(std::string_view headerLine, CURL* handle);

} // namespace qb
