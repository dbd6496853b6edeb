/*
 * Decides from kernel state, without sending anything, whether the machine has a way out to a
 * network. Text helpers cut the two /proc route tables into lines and fields and yield device
 * names, which are then matched against the interfaces getifaddrs reports. A route counts when its
 * own device is running, so a route and an unrelated running interface don't add up to a
 * connection. The functions that take table text share the parsing but skip the interface match.
 */
#include "net/connectivity_check.h"

#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qb {

namespace {

// No "\n" here: splitLines has already taken the line breaks out.
constexpr std::string_view kWhitespace = " \t\r";

// The whitespace-separated fields of one line.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = line.find_first_not_of(kWhitespace);
    while (pos != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kWhitespace, pos);
        // The last field may run to the end of the line; `end` is then npos, which substr takes as
        // "the rest" and which makes the next search return npos and end the loop.
        fields.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        pos = line.find_first_not_of(kWhitespace, end);
    }
    return fields;
}

// The views point into `text`, which must outlive them. A final line break adds no empty line:
// "a\nb\n" gives "a" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// /proc/net/route: a header line, then one route per line with the interface first.
std::vector<std::string> ipv4RouteDevices(std::string_view text) {
    std::vector<std::string> devices;
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = splitFields(lines[i]);
        if (!fields.empty()) {
            devices.emplace_back(fields.front());
        }
    }
    return devices;
}

// Link-local (fe80::/10) and multicast (ff00::/8) routes exist on every interface that has IPv6
// at all, so they say nothing about a way out of the machine.
bool isLocalOnlyIpv6Destination(std::string_view destination) {
    // The /10 prefix fixes ten bits, so the third hex digit still varies from 8 to b. The
    // comparison relies on the table's lower-case digits.
    return destination.starts_with("fe8") || destination.starts_with("fe9") ||
           destination.starts_with("fea") || destination.starts_with("feb") ||
           destination.starts_with("ff");
}

// /proc/net/ipv6_route: no header, ten fields per route, the destination first, the device last.
std::vector<std::string> ipv6RouteDevices(std::string_view text) {
    constexpr std::size_t kFieldCount = 10;
    std::vector<std::string> devices;
    for (std::string_view line : splitLines(text)) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() >= kFieldCount && !isLocalOnlyIpv6Destination(fields.front())) {
            devices.emplace_back(fields[kFieldCount - 1]);
        }
    }
    return devices;
}

bool hasDeviceOtherThanLoopback(const std::vector<std::string>& devices) {
    for (const std::string& device : devices) {
        if (device != "lo") {
            return true;
        }
    }
    return false;
}

// A file that can't be opened gives an empty string, hence no routes: a kernel without IPv6 needs
// no special case.
std::string readWholeFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names of the interfaces, loopback aside, that are up and running.
std::set<std::string> runningInterfaces() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return names;
    }
    constexpr unsigned kWanted = IFF_UP | IFF_RUNNING;
    // getifaddrs gives an interface one entry per address, so names repeat; the set folds them
    // together.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & kWanted) == kWanted && (flags & IFF_LOOPBACK) == 0) {
            names.insert(entry->ifa_name);
        }
    }
    freeifaddrs(list);
    return names;
}

bool anyRouteThrough(const std::vector<std::string>& devices, const std::set<std::string>& up) {
    for (const std::string& device : devices) {
        if (device != "lo" && up.count(device) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool routeTableHasRoute(std::string_view procNetRoute) {
    return hasDeviceOtherThanLoopback(ipv4RouteDevices(procNetRoute));
}

bool ipv6RouteTableHasRoute(std::string_view procNetIpv6Route) {
    return hasDeviceOtherThanLoopback(ipv6RouteDevices(procNetIpv6Route));
}

bool isConnectedToNetwork() {
    const std::set<std::string> up = runningInterfaces();
    if (up.empty()) {
        return false;
    }
    // The IPv6 table is read only when no IPv4 route qualifies. The device names are copies,
    // because the file's text is gone once this expression ends.
    return anyRouteThrough(ipv4RouteDevices(readWholeFile("/proc/net/route")), up) ||
           anyRouteThrough(ipv6RouteDevices(readWholeFile("/proc/net/ipv6_route")), up);
}

} // namespace qb
