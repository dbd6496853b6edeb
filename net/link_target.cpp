/*
 * Sorts link values by their spelling and answers the local ones from a LocalTargets table,
 * without any network request.
 */
#include "net/link_target.h"

#include "linkcheck/ascii_case.h"
#include "linkcheck/link_value.h"
#include "linkcheck/page_links.h"

namespace qb {

bool isWebAddress(std::string_view value) {
    return startsIgnoringAsciiCase(value, "http://") || startsIgnoringAsciiCase(value, "https://");
}

bool localLinkAnswers(LocalTargets& targets, std::string_view value,
                      const std::filesystem::path& pageFolder) {
    const std::string link = linkValueOf(value);
    if (link.starts_with('#')) {
        return false;
    }
    const LinkParts parts = classifyLink(link);
    if (link.empty() || (parts.kind == LinkKind::local && parts.path.empty())) {
        return true; // the page itself ("", "?query")
    }
    if (parts.kind != LinkKind::local) {
        return false;
    }
    // absolute() can fail, for instance when the current directory cannot be read; the folder is
    // then used as given. Normalizing is purely textual: "a/./b/../c" becomes "a/c" without a look
    // at the disk.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(pageFolder, error);
    return targets.checkFromFolder((error ? pageFolder : folder).lexically_normal().native(), parts)
               .kind == LinkVerdict::Kind::fine;
}

} // namespace qb
