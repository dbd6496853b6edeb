/*
 * Turns a local link into an absolute path by text alone, so symbolic links are not followed when
 * ".." is resolved. resolveLocal picks the folder the link starts from, joins it with the link's
 * path through normalJoin, and then has isWithin test the result against the root. The test has to
 * come after the join, since ".." may climb out of the root.
 */
#include "linkcheck/local_link.h"

#include <algorithm>

namespace qb {

namespace {

// Puts the names of `path` on `normal`, each as "/" + name, ".." taking the last one back off.
void appendNormal(std::string& normal, std::string_view path) {
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        const std::string_view part = path.substr(from, slash - from);
        if (part == "..") {
            // With no name left, rfind gives npos and min turns it into 0, so ".." at the top
            // stays at the top; otherwise "/site/a" followed by "../b" becomes "/site/b".
            normal.erase(std::min(normal.rfind('/'), normal.size()));
        } else if (!part.empty() && part != ".") {
            normal += '/';
            normal += part;
        }
        from = slash + 1;
    }
}

bool endsAsFolder(std::string_view path) {
    return path.ends_with('/') || path.ends_with("/.") || path.ends_with("/..") || path == "." ||
           path == "..";
}

// The normal path of `folder` + "/" + `below`, built without joining them first.
std::string normalJoin(std::string_view folder, std::string_view below) {
    std::string normal;
    normal.reserve(folder.size() + below.size() + 2);
    appendNormal(normal, folder);
    appendNormal(normal, below);
    // A last "." or ".." names a folder too, so "/a/b/.." becomes "/a/"; with `below` empty, the
    // end of `folder` decides.
    if (normal.empty() || (below.empty() ? endsAsFolder(folder) : endsAsFolder(below))) {
        normal += '/';
    }
    return normal;
}

} // namespace

std::string normalPath(std::string_view path) {
    return normalJoin(path, {});
}

bool isWithin(std::string_view path, std::string_view root) {
    while (root.size() > 1 && root.ends_with('/')) {
        root.remove_suffix(1);
    }
    if (root == "/") {
        return true;
    }
    // The next character must be "/", or "/site2/a.htm" would pass as lying below "/site".
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

LocalLink resolveLocal(std::string_view page, std::string_view root, const LinkParts& link) {
    LocalLink local;
    local.fragmentMatters =
        link.hasFragment && !link.fragment.empty() && !isTopFragment(link.fragment);
    if (local.fragmentMatters) {
        local.fragment = link.fragment;
    }
    if (link.path.empty()) {
        return local;
    }
    local.kind = LocalLink::Kind::file;
    // A "%00" in the link decodes to NUL, where a C string handed to stat would end and so name
    // another file.
    if (link.path.find('\0') != std::string::npos) {
        local.kind = LocalLink::Kind::cannotBe;
        return local;
    }
    local.fromRoot = link.path.starts_with('/');
    const std::size_t pageFolderEnd = page.rfind('/');
    // For a page directly under "/", such as "/a.htm", the slash itself is the folder.
    local.base = local.fromRoot ? (root.empty() ? std::string_view("/") : root)
                                : page.substr(0, pageFolderEnd == 0 ? 1 : pageFolderEnd);
    const std::size_t start = link.path.find_first_not_of('/');
    local.below =
        start == std::string::npos ? std::string_view() : std::string_view(link.path).substr(start);
    local.target = normalJoin(local.base, local.below);
    if (!root.empty() && !isWithin(local.target, root)) {
        local.kind = LocalLink::Kind::cannotBe;
    }
    return local;
}

} // namespace qb
