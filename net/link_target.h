#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

// What a link value found in a page points at.
enum class LinkKind {
    none,       // nothing that can be checked: "#...", "//...", or a scheme other than http(s)
    localFile,  // a path relative to the page's folder
    webAddress, // an http:// or https:// address
};

struct LinkTarget {
    LinkKind kind = LinkKind::none;
    std::string webAddress;     // the value as found, for LinkKind::webAddress
    std::filesystem::path file; // the absolute path, for LinkKind::localFile
};

// Sorts a link value (without its enclosing quotes) found in a page of `pageFolder`.
// A local path loses its query ("?...") and fragment ("#..."), has its %-escapes decoded and
// backslashes read as slashes (as browsers read them), and is joined to the page's folder; a
// path starting with a single "/" names that path on this machine.
LinkTarget resolveLink(std::string_view value, const std::filesystem::path& pageFolder);

// These two are the link check's, defined in linkcheck/link_value.cpp (whose header cannot be
// included beside this one: both name a LinkKind), so that the cleaning's link report and the
// link check read link values alike.
//
// The scheme of a link value ("http", "mailto", ...), or an empty view when it has none: letters,
// digits, "+", "-" and "." before the first ":", starting with a letter, with no "/", "?" or "#"
// before that ":".
std::string_view linkScheme(std::string_view value);
// Decodes %XX escapes; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

// True when the local target exists: a file, a folder or any other entry (links are followed).
bool localTargetExists(const std::filesystem::path& file);

} // namespace qb
