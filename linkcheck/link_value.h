#pragma once

#include <string>
#include <string_view>

namespace qb {

// What a link value found in a page asks for.
enum class LinkKind {
    skipped, // nothing to check: empty, "#", "#top", "//...", or a scheme other than http(s)
    web,     // an http:// or https:// address (any letter case)
    local,   // a file of this site
};

struct LinkParts {
    LinkKind kind = LinkKind::skipped;
    // For a local link: the path, before any "?" or "#", %-decoded, "\" read as "/" (as
    // browsers read it); empty for the page itself.
    std::string path;
    std::string fragment; // after the first "#", %-decoded
    bool hasFragment = false;
};

// Sorts a link value (as FoundLink::value holds it) and takes a local one apart.
LinkParts classifyLink(std::string_view value);

// The scheme of a link value ("http", "mailto", ...), or an empty view when it has none: an
// ASCII letter, then letters, digits, "+", "-" and "." up to the first ":", with no "/", "?"
// or "#" before it.
std::string_view linkScheme(std::string_view value);

// Decodes %XX escapes; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

// Whether a fragment is "top" in any ASCII letter case, which always finds its target: browsers
// scroll to the top of the page for it when no element has that id.
bool isTopFragment(std::string_view fragment);

} // namespace qb
