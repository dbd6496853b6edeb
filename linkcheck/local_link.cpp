#include "linkcheck/local_link.h"

#include <vector>

namespace qb {

std::string normalPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        const std::string_view part = path.substr(from, slash - from);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string normal;
    normal.reserve(path.size());
    for (const std::string_view part : parts) {
        normal += '/';
        normal += part;
    }
    const bool folder = path.ends_with('/') || path.ends_with("/.") || path.ends_with("/..");
    if (normal.empty() || (folder && !parts.empty())) {
        normal += '/';
    }
    return normal;
}

bool isWithin(std::string_view path, std::string_view root) {
    while (root.size() > 1 && root.ends_with('/')) {
        root.remove_suffix(1);
    }
    if (root == "/") {
        return true;
    }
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
    if (link.path.find('\0') != std::string::npos) {
        local.kind = LocalLink::Kind::cannotBe;
        return local;
    }
    local.fromRoot = link.path.starts_with('/');
    const std::size_t pageFolderEnd = page.rfind('/');
    local.base = local.fromRoot ? (root.empty() ? std::string_view("/") : root)
                                : page.substr(0, pageFolderEnd == 0 ? 1 : pageFolderEnd);
    const std::size_t start = link.path.find_first_not_of('/');
    local.below =
        start == std::string::npos ? std::string_view() : std::string_view(link.path).substr(start);
    std::string joined;
    joined.reserve(local.base.size() + 1 + local.below.size());
    joined.append(local.base).append("/").append(local.below);
    local.target = normalPath(joined);
    if (!root.empty() && !isWithin(local.target, root)) {
        local.kind = LocalLink::Kind::cannotBe;
    }
    return local;
}

} // namespace qb
