/*
 * Sorts the text of a link into a web address, a local file or nothing checkable, and turns local
 * links into normalized paths. The steps in resolveLink depend on their order: the web prefixes
 * are tested before other schemes are turned away, and the query is cut off before escapes are
 * decoded. Apart from the final existence check, the work is on text and paths and doesn't look at
 * the target.
 */
#include "net/link_target.h"

#include <algorithm>
#include <cctype>

namespace qb {

namespace {

bool isSchemeChar(char c) {
    // The character functions need a non-negative value, and bytes of UTF-8 text can be negative
    // as plain char.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '+' || c == '-' || c == '.';
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return -1;
}

// The path part of a local link: everything before the first "?" or "#".
std::string_view withoutQueryAndFragment(std::string_view value) {
    return value.substr(0, value.find_first_of("?#"));
}

} // namespace

std::string_view linkScheme(std::string_view value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        std::isalpha(static_cast<unsigned char>(value[0])) == 0) {
        return {};
    }
    const std::string_view scheme = value.substr(0, colon);
    // One foreign character before the colon means no scheme: "a/b:c" has none. "C:\x.html" does
    // have one, "C", so resolveLink doesn't treat it as a local file.
    return std::all_of(scheme.begin(), scheme.end(), isSchemeChar) ? scheme : std::string_view{};
}

std::string percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes in a single pass: "%41" gives 4 * 16 + 1 = 65, "A", while "%2541" gives "%41"
        // and is not decoded again. A "%" with fewer than two characters after it is copied.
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

LinkTarget resolveLink(std::string_view value, const std::filesystem::path& pageFolder) {
    LinkTarget target;
    // Needs the slashes too: "http:page" fails here and is then turned away for its scheme.
    if (startsWithNoCase(value, "http://") || startsWithNoCase(value, "https://")) {
        target.kind = LinkKind::webAddress;
        target.webAddress = std::string(value);
        return target;
    }
    if (value.starts_with('#') || value.starts_with("//") || !linkScheme(value).empty()) {
        return target;
    }
    // Cutting first keeps escaped marks in the name: "a%23b.html?x=1" becomes "a#b.html".
    std::string path = percentDecode(withoutQueryAndFragment(value));
    if (path.find('\0') != std::string::npos) {
        return target; // no file name holds a NUL byte
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(pageFolder, error);
    target.kind = LinkKind::localFile;
    // Joining with a path that starts with "/" drops the folder. Normalizing folds "x/../a.html"
    // into "a.html", so different spellings give the pool the same key. An empty path leaves the
    // folder itself as the target.
    target.file = ((error ? pageFolder : folder) / path).lexically_normal();
    return target;
}

bool localTargetExists(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code passed in, a target that can't be examined gives false instead of an
    // exception.
    return std::filesystem::exists(file, error);
}

} // namespace qb
