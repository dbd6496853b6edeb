/*
 * Decides whether local links reach their target, keeping what the file system and the pages said
 * in tables shared by threads. check goes from the cheapest answer to the dearest: a page already
 * known, then the kind of the entry, then a search for a name in other letter case, or the anchors
 * when a fragment matters. expectPages has to run before the links are checked, so that a fragment
 * on such a page yields waitsForPage; addAnchors then supplies the anchors, and hasAnchor can
 * settle the verdict. Locks are dropped around file access and around calls that lock again.
 */
#include "linkcheck/local_targets.h"

#include "linkcheck/ascii_case.h"
#include "linkcheck/page_links.h"
#include "linkcheck/page_text.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qb {

namespace {

// A name with its letters in one case: ASCII, and the Cyrillic capitals of UTF-8 (U+0400-U+042F)
// as their small letters (U+0430-U+045F), so that names Windows does not tell apart compare
// equal.
std::string foldedName(std::string_view name) {
    // Works on bytes and keeps the length: "Д" (D0 94) becomes D0 B4, but "Р" (D0 A0) becomes D1
    // 80, since the small letters run over into the next lead byte. Names are compared in this
    // form but reported as the folder spells them.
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
            // The second byte was dealt with above and must not be taken for a letter of its own.
            ++i;
        }
    }
    return folded;
}

bool isHtmlName(std::string_view file) {
    return endsIgnoringAsciiCase(file, ".htm") || endsIgnoringAsciiCase(file, ".html");
}

LinkVerdict broken(Breakage breakage, std::string detail = {}) {
    LinkVerdict verdict;
    verdict.kind = LinkVerdict::Kind::broken;
    verdict.breakage = breakage;
    verdict.detail = std::move(detail);
    return verdict;
}

} // namespace

LocalTargets::Shard& LocalTargets::shardOf(const std::string& path) {
    // A path's kind and anchors sit in one shard, so one mutex covers both; threads on paths of
    // different shards do not wait for each other.
    return shards_[std::hash<std::string>{}(path) % shards_.size()];
}

void LocalTargets::expectPages(const std::vector<std::string>& pages) {
    for (const std::string& page : pages) {
        Shard& shard = shardOf(page);
        const std::lock_guard lock(shard.mutex);
        Target& target = shard.targets[page];
        // Anchors already known or being read are left alone, or a finished page would wait for a
        // second addAnchors.
        if (target.anchorState == Anchors::unknown) {
            target.anchorState = Anchors::expected;
        }
    }
}

void LocalTargets::addAnchors(const std::string& page,
                              std::optional<std::vector<std::string>> anchors) {
    std::optional<AnchorNames> names;
    // Built before the lock is taken, so that other users of the shard are not held up.
    if (anchors) {
        names.emplace(*anchors);
    }
    Shard& shard = shardOf(page);
    {
        const std::lock_guard lock(shard.mutex);
        Target& target = shard.targets[page];
        target.anchors = std::move(names);
        target.anchorState = Anchors::known;
    }
    // All waiters are woken, as threads waiting for other pages of the shard share this condition
    // variable; each tests its own page again.
    shard.anchorsRead.notify_all();
}

LinkVerdict LocalTargets::check(const std::string& page, const std::string& root,
                                const LinkParts& link) {
    return check(page, resolveLocal(page, root, link));
}

LinkVerdict LocalTargets::checkFromFolder(const std::string& folder, const LinkParts& link) {
    // Any name in the folder stands for the page: only its folder is looked at.
    return check(normalPath(folder + "/") + "page", "", link);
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
    if (std::optional<LinkVerdict> known = knownPageVerdict(link)) {
        return std::move(*known);
    }
    const EntryKind kind = entryKind(link.target);
    if (kind == EntryKind::missing) {
        const std::optional<std::string> match = caseMatch(link.base, link.below);
        // `below` has lost its leading slashes, so one is put back for a link taken from the root.
        return match ? broken(Breakage::caseDiffers, (link.fromRoot ? "/" : "") + *match)
                     : broken(Breakage::missingFile);
    }
    return link.fragmentMatters ? targetVerdict(link, kind) : LinkVerdict{};
}

std::optional<LinkVerdict> LocalTargets::knownPageVerdict(const LocalLink& link) {
    // Other names go the long way: a folder's fragment is looked for in its index page, and that
    // of a non-HTML file not at all.
    if (!link.fragmentMatters || !isHtmlName(link.target)) {
        return std::nullopt;
    }
    Shard& shard = shardOf(link.target);
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.targets.find(link.target);
    // `kind` is set by entryKind alone, so the first link to a page takes the long way even when
    // its anchors are in.
    if (found == shard.targets.end() || found->second.kind != EntryKind::file ||
        found->second.anchorState != Anchors::known) {
        return std::nullopt;
    }
    return holds(found->second, link.fragment) ? LinkVerdict{} : broken(Breakage::missingFragment);
}

LinkVerdict LocalTargets::targetVerdict(const LocalLink& link, EntryKind kind) {
    std::string page = link.target;
    // A fragment on a folder is looked for in its index page, "index.html" before "index.htm";
    // with neither, the link counts as broken, though without a fragment the folder alone would
    // do.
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
        // In a file of another type, as in "a.pdf#page=2", the fragment is not examined.
        return {};
    }
    return fragmentVerdict(page, link.fragment);
}

LinkVerdict LocalTargets::fragmentVerdict(const std::string& page, std::string_view fragment) {
    Shard& shard = shardOf(page);
    {
        const std::lock_guard lock(shard.mutex);
        const Target& target = shard.targets[page];
        // The thread is handed a verdict to settle later instead of waiting here for the page.
        if (target.anchorState == Anchors::expected) {
            LinkVerdict verdict;
            verdict.kind = LinkVerdict::Kind::waitsForPage;
            verdict.page = page;
            verdict.fragment = fragment;
            return verdict;
        }
        if (target.anchorState == Anchors::known) {
            return holds(target, fragment) ? LinkVerdict{} : broken(Breakage::missingFragment);
        }
    }
    // Reached for a page unknown or being read by another thread; the block above has released the
    // mutex, which hasAnchor locks again.
    return hasAnchor(page, fragment) ? LinkVerdict{} : broken(Breakage::missingFragment);
}

bool LocalTargets::anchorsKnown(const std::string& page) {
    Shard& shard = shardOf(page);
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.targets.find(page);
    return found != shard.targets.end() && found->second.anchorState == Anchors::known;
}

bool LocalTargets::hasAnchor(const std::string& page, std::string_view fragment) {
    Shard& shard = shardOf(page);
    std::unique_lock lock(shard.mutex);
    Target* target = &shard.targets[page];
    // An expected page is read here as well, without waiting for addAnchors to be called from
    // elsewhere.
    if (target->anchorState == Anchors::unknown || target->anchorState == Anchors::expected) {
        // Read here, once: another thread asking meanwhile waits for this reading.
        target->anchorState = Anchors::reading;
        // addAnchors locks the same mutex, and reading the page may take long; the state set above
        // keeps other callers of hasAnchor from reading it too.
        lock.unlock();
        std::optional<std::vector<std::string>> anchors;
        try {
            anchors = readPageAnchors(readPageText(page));
        } catch (const std::exception&) {
            // A failed reading still ends in `known`, without anchors; were the state left at
            // `reading`, the threads waiting below would not get on.
            anchors.reset();
        }
        addAnchors(page, std::move(anchors));
        lock.lock();
        target = &shard.targets[page];
    }
    shard.anchorsRead.wait(lock, [&] { return target->anchorState == Anchors::known; });
    return holds(*target, fragment);
}

bool LocalTargets::holds(const Target& target, std::string_view fragment) {
    // A page that cannot be read is told as such where it is a page of the check; its fragments
    // are not held against the links to it.
    return !target.anchors || target.anchors->contains(fragment);
}

LocalTargets::EntryKind LocalTargets::entryKind(const std::string& path) {
    Shard& shard = shardOf(path);
    {
        const std::lock_guard lock(shard.mutex);
        const auto found = shard.targets.find(path);
        if (found != shard.targets.end() && found->second.kind != EntryKind::unknown) {
            return found->second.kind;
        }
    }
    // Asked without the lock, so two threads may ask for the same path at once; both store what
    // they found. Symbolic links are followed, and a failure of stat, whatever its reason, counts
    // as missing.
    struct stat status {};
    EntryKind kind = EntryKind::missing;
    if (::stat(path.c_str(), &status) == 0) {
        kind = S_ISDIR(status.st_mode)   ? EntryKind::folder
               : S_ISREG(status.st_mode) ? EntryKind::file
                                         : EntryKind::other;
    }
    const std::lock_guard lock(shard.mutex);
    shard.targets[path].kind = kind;
    return kind;
}

std::optional<std::string> LocalTargets::caseMatch(std::string_view base, std::string_view path) {
    // The NUL keeps the two apart: without it "/a" with "bc" and "/ab" with "c" would share a key.
    // resolveLocal lets no link path holding a NUL through as a file.
    std::string key(base);
    key += '\0';
    key += path;
    {
        const std::lock_guard lock(foldersMutex_);
        const auto found = caseMatches_.find(key);
        if (found != caseMatches_.end()) {
            return found->second;
        }
    }
    // Searched without the lock, since folderNames takes the same mutex. A search without a match
    // is kept as well, and emplace leaves the entry of a faster thread in place.
    std::optional<std::string> match = findCaseMatch(base, path);
    if (match == path) {
        match.reset(); // nothing differs in case: the path leads through a file ("page.htm/")
    }
    const std::lock_guard lock(foldersMutex_);
    return caseMatches_.emplace(std::move(key), std::move(match)).first->second;
}

std::optional<std::string> LocalTargets::findCaseMatch(std::string_view base,
                                                       std::string_view path) {
    std::string folder(base);
    std::string matched;
    std::size_t from = 0;
    // Goes down one component at a time, `folder` being the real folder reached so far. With
    // "img/logo.png" below the base "/site", the path "Img/Logo.PNG" finds no "/site/Img", takes
    // "img" from the listing of "/site", then "logo.png" from that of "/site/img".
    for (bool last = false; !last;) {
        const std::size_t slash = path.find('/', from);
        last = slash == std::string_view::npos;
        std::string part(path.substr(from, last ? std::string_view::npos : slash - from));
        from = slash + 1;
        if (!part.empty() && part != "." && part != "..") {
            // A component that exists as written is kept, even beside a name that differs only in
            // case.
            if (entryKind(normalPath(folder + "/" + part)) == EntryKind::missing) {
                const std::string folded = foldedName(part);
                const std::shared_ptr<const FolderNames> names = folderNames(folder);
                const auto found = std::find(names->folded.begin(), names->folded.end(), folded);
                if (found == names->folded.end()) {
                    return std::nullopt;
                }
                // The two lists run in step, so the position in `folded` gives the real name.
                part = names->names[static_cast<std::size_t>(found - names->folded.begin())];
            }
        }
        folder = normalPath(folder + "/" + part);
        // Empty, "." and ".." parts are copied as written, so that the result differs from the
        // link in letter case alone.
        matched += part;
        matched += last ? "" : "/";
    }
    return matched;
}

std::shared_ptr<const LocalTargets::FolderNames>
LocalTargets::folderNames(const std::string& folder) {
    {
        const std::lock_guard lock(foldersMutex_);
        const auto found = folders_.find(folder);
        if (found != folders_.end()) {
            return found->second;
        }
    }
    auto names = std::make_shared<FolderNames>();
    // unique_ptr does not call closedir on null. A folder that cannot be opened gives an empty
    // list, which is kept too and matches no name.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (listing) {
        while (const dirent* entry = ::readdir(listing.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names->names.emplace_back(name);
            }
        }
    }
    // readdir promises no order; sorting settles which of several names that fold alike is found
    // first: "A.htm" before "a.htm". Folding comes after it, so that the positions agree.
    std::sort(names->names.begin(), names->names.end());
    for (const std::string& name : names->names) {
        names->folded.push_back(foldedName(name));
    }
    const std::lock_guard lock(foldersMutex_);
    // The shared pointer lets callers read the list after the lock is gone; the list is not
    // changed once stored.
    return folders_.emplace(folder, std::move(names)).first->second;
}

} // namespace qb
