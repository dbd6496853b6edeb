#pragma once

#include "linkcheck/anchor_names.h"
#include "linkcheck/link_check.h"
#include "linkcheck/link_value.h"
#include "linkcheck/local_link.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qb {

// What a local link came to.
struct LinkVerdict {
    enum class Kind {
        fine,
        broken,       // `breakage`, with `detail` for Breakage::caseDiffers
        waitsForPage, // the anchors of `page`, a page still to be read, decide on `fragment`
    };
    Kind kind = Kind::fine;
    Breakage breakage = Breakage::missingFile;
    std::string detail;
    std::string page; // the target page's path, for waitsForPage
    std::string fragment;
};

// The table of a check's local targets: which entries exist and of what kind, the anchors of
// each page read, and the names in the folders a letter case mismatch was looked for in, so that
// nothing is asked of the file system or read twice, however many links lead to it. Safe for
// use by several threads at once: the pages' readers check their links against it.
class LocalTargets {
  public:
    // Pages whose anchors will come through addAnchors: a fragment on one of them waits for it.
    void expectPages(const std::vector<std::string>& pages);
    // The anchors of a page the check read (its path as the check's pages are given); none for a
    // page that could not be read, whose fragments are then not held against links to it.
    void addAnchors(const std::string& page, std::optional<std::vector<std::string>> anchors);

    // Where a local link found in `page` (absolute, lexically normal) leads.
    LinkVerdict check(const std::string& page, const LocalLink& link);
    // The same for a link not yet resolved (see resolveLocal).
    LinkVerdict check(const std::string& page, const std::string& root, const LinkParts& link);
    // Where a local link with a path, found in a page of `folder` (absolute), leads; a path
    // starting with "/" is taken from the machine's root.
    LinkVerdict checkFromFolder(const std::string& folder, const LinkParts& link);

    // Whether the anchors of `page` are known: read, or found unreadable.
    bool anchorsKnown(const std::string& page);
    // Whether the page holds the anchor (read now when it is not yet known).
    bool hasAnchor(const std::string& page, std::string_view fragment);

  private:
    enum class EntryKind { unknown, missing, folder, file, other };
    enum class Anchors { unknown, expected, reading, known };

    struct Target {
        EntryKind kind = EntryKind::unknown;
        Anchors anchorState = Anchors::unknown;
        std::optional<AnchorNames> anchors; // none: the page could not be read
    };
    struct Shard {
        std::mutex mutex;
        std::condition_variable anchorsRead;
        std::unordered_map<std::string, Target> targets;
    };

    Shard& shardOf(const std::string& path);
    EntryKind entryKind(const std::string& path);
    // The verdict on a fragment link to a page whose kind and anchors are known already, the
    // most common link of a site, under one lock; none when something is still to be found.
    std::optional<LinkVerdict> knownPageVerdict(const LocalLink& link);
    // The verdict on the fragment of a link whose target exists, as an entry of `kind`.
    LinkVerdict targetVerdict(const LocalLink& link, EntryKind kind);
    // Whether a target whose anchors are known holds the fragment.
    static bool holds(const Target& target, std::string_view fragment);
    LinkVerdict fragmentVerdict(const std::string& page, std::string_view fragment);
    // The link's path as the folders hold it, when it differs only in letter case.
    // Worked out once per link path: many links are written alike.
    std::optional<std::string> caseMatch(std::string_view base, std::string_view path);
    std::optional<std::string> findCaseMatch(std::string_view base, std::string_view path);
    // A folder's entries, sorted, each with its name folded (see foldedName).
    struct FolderNames {
        std::vector<std::string> names;
        std::vector<std::string> folded;
    };
    std::shared_ptr<const FolderNames> folderNames(const std::string& folder);

    std::array<Shard, 64> shards_;
    std::mutex foldersMutex_; // guards the two tables below
    std::unordered_map<std::string, std::shared_ptr<const FolderNames>> folders_;
    std::unordered_map<std::string, std::optional<std::string>> caseMatches_;
};

} // namespace qb
