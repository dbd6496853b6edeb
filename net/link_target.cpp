#include "net/link_target.h"

#include <algorithm>
#include <cctype>

namespace qb {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The path part of a local link: everything before the first "?" or "#".
std::string_view withoutQueryAndFragment(std::string_view value) {
    return value.substr(0, value.find_first_of("?#"));
}

} // namespace

LinkTarget resolveLink(std::string_view value, const std::filesystem::path& pageFolder) {
    LinkTarget target;
    if (startsWithNoCase(value, "http://") || startsWithNoCase(value, "https://")) {
        target.kind = LinkKind::webAddress;
        target.webAddress = std::string(value);
        return target;
    }
    if (value.starts_with('#') || value.starts_with("//") || !linkScheme(value).empty()) {
        return target;
    }
    std::string path = percentDecode(withoutQueryAndFragment(value));
    if (path.find('\0') != std::string::npos) {
        return target; // no file name holds a NUL byte
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(pageFolder, error);
    target.kind = LinkKind::localFile;
    target.file = ((error ? pageFolder : folder) / path).lexically_normal();
    return target;
}

bool localTargetExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

} // namespace qb
