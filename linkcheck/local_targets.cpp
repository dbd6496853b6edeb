#include "linkcheck/local_targets.h"

#include "linkcheck/page_links.h"
#include "linkcheck/page_text.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qb {

namespace {

// A name with its letters in one case: ASCII, and the Cyrillic letters of UTF-8 (U+0400-U+042F
// to U+0430-U+045F), so that names differing only as Windows does not tell them apart compare
// equal.
std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte - 'A' + 'a');
        } else if (byte == 0xD0 && i + 1 < folded.size()) {
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x8F) { // Ѐ-Џ: ѐ-џ
                folded[i] = static_cast<char>(0xD1);
                folded[i + 1] = static_cast<char>(next + 0x10);
            } else if (next >= 0x90 && next <= 0x9F) { // А-П: а-п
                folded[i + 1] = static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) { // Р-Я: р-я
                folded[i] = static_cast<char>(0xD1);
                folded[i + 1] = static_cast<char>(next - 0x20);
            }
            ++i;
        }
    }
    return folded;
}

bool isHtmlName(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".htm" || extension == ".html";
}

bool isWithin(const fs::path& target, const fs::path& root) {
    std::string folder = root.lexically_normal().native();
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    const std::string& path = target.native();
    return path.starts_with(folder) || path + '/' == folder;
}

LinkVerdict broken(Breakage breakage, std::string detail = {}) {
    LinkVerdict verdict;
    verdict.kind = LinkVerdict::Kind::broken;
    verdict.breakage = breakage;
    verdict.detail = std::move(detail);
    return verdict;
}

bool fragmentMatters(const LinkParts& link) {
    return link.hasFragment && !link.fragment.empty() && !isTopFragment(link.fragment);
}

} // namespace

void LocalTargets::expectPages(const std::vector<std::string>& pages) {
    expected_.insert(pages.begin(), pages.end());
}

void LocalTargets::addAnchors(const std::string& page,
                              std::optional<std::vector<std::string>> anchors) {
    expected_.erase(page);
    anchors_.insert_or_assign(page, std::move(anchors));
}

LinkVerdict LocalTargets::check(const fs::path& page, const fs::path& root, const LinkParts& link) {
    if (link.path.empty()) {
        return fragmentMatters(link) ? fragmentVerdict(page.native(), link.fragment)
                                     : LinkVerdict{};
    }
    if (link.path.find('\0') != std::string::npos) {
        return broken(Breakage::missingFile); // no file name holds a NUL byte
    }
    const bool fromRoot = link.path.starts_with('/');
    const fs::path base = fromRoot ? (root.empty() ? fs::path("/") : root) : page.parent_path();
    const std::string below = link.path.substr(link.path.find_first_not_of('/') == std::string::npos
                                                   ? link.path.size()
                                                   : link.path.find_first_not_of('/'));
    const fs::path target = (base / below).lexically_normal();
    if (!root.empty() && !isWithin(target, root)) {
        return broken(Breakage::missingFile);
    }
    if (entryKind(target.native()) == EntryKind::missing) {
        const std::optional<std::string> match = caseMatch(base, below);
        return match ? broken(Breakage::caseDiffers, (fromRoot ? "/" : "") + *match)
                     : broken(Breakage::missingFile);
    }
    return targetVerdict(target, link);
}

LinkVerdict LocalTargets::targetVerdict(const fs::path& target, const LinkParts& link) {
    if (!fragmentMatters(link)) {
        return {};
    }
    std::string page = target.native();
    const EntryKind kind = entryKind(page);
    if (kind == EntryKind::folder) {
        page = (target / "index.html").native();
        if (entryKind(page) != EntryKind::file) {
            page = (target / "index.htm").native();
            if (entryKind(page) != EntryKind::file) {
                return broken(Breakage::missingFile);
            }
        }
    } else if (kind != EntryKind::file || !isHtmlName(target)) {
        return {};
    }
    return fragmentVerdict(page, link.fragment);
}

LinkVerdict LocalTargets::fragmentVerdict(const std::string& page, const std::string& fragment) {
    if (expected_.contains(page)) {
        LinkVerdict verdict;
        verdict.kind = LinkVerdict::Kind::waitsForPage;
        verdict.page = page;
        verdict.fragment = fragment;
        return verdict;
    }
    return hasAnchor(page, fragment) ? LinkVerdict{} : broken(Breakage::missingFragment);
}

bool LocalTargets::hasAnchor(const std::string& page, std::string_view fragment) {
    const std::optional<std::vector<std::string>>& anchors = anchorsOf(page);
    // A page that cannot be read is told as such where it is a page of the check; its fragments
    // are not held against the links to it.
    return !anchors || std::binary_search(anchors->begin(), anchors->end(), fragment);
}

const std::optional<std::vector<std::string>>& LocalTargets::anchorsOf(const std::string& page) {
    auto found = anchors_.find(page);
    if (found == anchors_.end()) {
        std::optional<std::vector<std::string>> anchors;
        try {
            anchors = readPageAnchors(readPageText(page));
        } catch (const std::exception&) {
            anchors.reset();
        }
        found = anchors_.emplace(page, std::move(anchors)).first;
    }
    return found->second;
}

LocalTargets::EntryKind LocalTargets::entryKind(const std::string& path) {
    const auto found = entries_.find(path);
    if (found != entries_.end()) {
        return found->second;
    }
    struct stat status {};
    EntryKind kind = EntryKind::missing;
    if (::stat(path.c_str(), &status) == 0) {
        kind = S_ISDIR(status.st_mode)   ? EntryKind::folder
               : S_ISREG(status.st_mode) ? EntryKind::file
                                         : EntryKind::other;
    }
    entries_.emplace(path, kind);
    return kind;
}

std::optional<std::string> LocalTargets::caseMatch(const fs::path& base, const std::string& path) {
    fs::path folder = base;
    std::string matched;
    std::size_t from = 0;
    for (bool last = false; !last;) {
        const std::size_t slash = path.find('/', from);
        last = slash == std::string::npos;
        std::string part = path.substr(from, last ? std::string::npos : slash - from);
        from = slash + 1;
        if (!part.empty() && part != "." && part != "..") {
            if (entryKind((folder / part).native()) == EntryKind::missing) {
                const std::string folded = foldedName(part);
                const std::vector<std::string>& names = folderNames(folder.native());
                const auto found = std::find_if(names.begin(), names.end(), [&](const auto& name) {
                    return foldedName(name) == folded;
                });
                if (found == names.end()) {
                    return std::nullopt;
                }
                part = *found;
            }
        }
        folder = (folder / part).lexically_normal();
        matched += part;
        matched += last ? "" : "/";
    }
    return matched;
}

const std::vector<std::string>& LocalTargets::folderNames(const std::string& folder) {
    auto found = folders_.find(folder);
    if (found != folders_.end()) {
        return found->second;
    }
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (listing) {
        while (const dirent* entry = ::readdir(listing.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return folders_.emplace(folder, std::move(names)).first->second;
}

} // namespace qb
