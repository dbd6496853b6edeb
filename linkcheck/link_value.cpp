/*
 * Sorts the text of a link into web, local or skipped, and splits a local one into path and
 * fragment. classifyLink first asks linkScheme for a scheme, which settles web links and those of
 * other schemes; what is left is cut at "?" and "#" before percentDecode runs, so an escaped
 * delimiter stays part of the name.
 */
#include "linkcheck/link_value.h"

#include "linkcheck/ascii_case.h"

#include <algorithm>

namespace qb {

namespace {

bool isSchemeChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = asciiLowered(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

std::string_view linkScheme(std::string_view value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(value[0])) {
        return {};
    }
    const std::string_view scheme = value.substr(0, colon);
    // One character outside the set voids the scheme: in "a/b:c" the "/" shows that the colon
    // belongs to a path.
    return std::all_of(scheme.begin(), scheme.end(), isSchemeChar) ? scheme : std::string_view{};
}

std::string percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The escape needs two characters after the "%", so "%4" at the end is copied as it is;
        // "%41" gives 4 * 16 + 1 = 65, an "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool isTopFragment(std::string_view fragment) {
    return sameIgnoringAsciiCase(fragment, "top");
}

LinkParts classifyLink(std::string_view value) {
    LinkParts parts;
    const std::string_view scheme = linkScheme(value);
    if (sameIgnoringAsciiCase(scheme, "http") || sameIgnoringAsciiCase(scheme, "https")) {
        parts.kind = LinkKind::web;
        return parts;
    }
    if (value.empty() || value == "#" ||
        (value.starts_with('#') && isTopFragment(value.substr(1))) || value.starts_with("//") ||
        !scheme.empty()) {
        return parts;
    }
    parts.kind = LinkKind::local;
    // A URL parser reads "\\" as "/" before anything is decoded: "%5C" stays a backslash.
    std::string path(value.substr(0, findEither(value, '?', '#')));
    std::replace(path.begin(), path.end(), '\\', '/');
    parts.path = percentDecode(path);
    const std::size_t hash = value.find('#');
    parts.hasFragment = hash != std::string_view::npos;
    if (parts.hasFragment) {
        // Cut from the raw value, so "a%23b.htm#c%20d" gives the path "a#b.htm" and the fragment
        // "c d".
        parts.fragment = percentDecode(value.substr(hash + 1));
    }
    return parts;
}

} // namespace qb
