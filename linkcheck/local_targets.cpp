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

bool endsWithFolded(std::string_view text, std::string_view lowerEnd) {
    if (text.size() < lowerEnd.size()) {
        return false;
    }
    const std::string_view end = text.substr(text.size() - lowerEnd.size());
    return std::equal(end.begin(), end.end(), lowerEnd.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

bool isHtmlName(std::string_view file) {
    return endsWithFolded(file, ".htm") || endsWithFolded(file, ".html");
}

LinkVerdict broken(Breakage breakage, std::string detail = {}) {
    LinkVerdict verdict;
    verdict.kind = LinkVerdict::Kind::broken;
    verdict.breakage = breakage;
    verdict.detail = std::move(detail);
    return verdict;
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

LinkVerdict LocalTargets::check(const std::string& page, const std::string& root,
                                const LinkParts& link) {
    return check(page, resolveLocal(page, root, link));
}

LinkVerdict LocalTargets::check(const std::string& page, const LocalLink& link) {
    switch (link.kind) {
    case LocalLink::Kind::samePage:
        return link.fragmentMatters ? fragmentVerdict(page, link.fragment) : LinkVerdict{};
    case LocalLink::Kind::cannotBe:
        return broken(Breakage::missingFile);
    case LocalLink::Kind::file:
        break;
    }
    if (entryKind(link.target) == EntryKind::missing) {
        const std::optional<std::string> match = caseMatch(link.base, link.below);
        return match ? broken(Breakage::caseDiffers, (link.fromRoot ? "/" : "") + *match)
                     : broken(Breakage::missingFile);
    }
    return targetVerdict(link);
}

LinkVerdict LocalTargets::targetVerdict(const LocalLink& link) {
    if (!link.fragmentMatters) {
        return {};
    }
    std::string page = link.target;
    const EntryKind kind = entryKind(page);
    if (kind == EntryKind::folder) {
        const std::string folder = page.ends_with('/') ? page : page + '/';
        page = folder + "index.html";
        if (entryKind(page) != EntryKind::file) {
            page = folder + "index.htm";
            if (entryKind(page) != EntryKind::file) {
                return broken(Breakage::missingFile);
            }
        }
    } else if (kind != EntryKind::file || !isHtmlName(page)) {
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

std::optional<std::string> LocalTargets::caseMatch(const std::string& base,
                                                   const std::string& path) {
    std::string folder = base;
    std::string matched;
    std::size_t from = 0;
    for (bool last = false; !last;) {
        const std::size_t slash = path.find('/', from);
        last = slash == std::string::npos;
        std::string part = path.substr(from, last ? std::string::npos : slash - from);
        from = slash + 1;
        if (!part.empty() && part != "." && part != "..") {
            if (entryKind(normalPath(folder + "/" + part)) == EntryKind::missing) {
                const std::string folded = foldedName(part);
                const std::vector<std::string>& names = folderNames(folder);
                const auto found = std::find_if(names.begin(), names.end(), [&](const auto& name) {
                    return foldedName(name) == folded;
                });
                if (found == names.end()) {
                    return std::nullopt;
                }
                part = *found;
            }
        }
        folder = normalPath(folder + "/" + part);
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
