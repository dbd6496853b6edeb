#pragma once

#include "linkcheck/link_check.h"
#include "linkcheck/link_value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// The table of a check's local targets: which entries exist and of what kind, the names in the
// folders a letter case mismatch was looked for in, and the anchors of each page read, so that
// nothing is asked of the file system or read twice, however many links lead to it. Not safe
// for use by several threads at once.
class LocalTargets {
  public:
    // Pages whose anchors will come through addAnchors: a fragment on one of them waits for it.
    void expectPages(const std::vector<std::string>& pages);
    // The anchors of a page read by the check (its path as the check's pages are given); none
    // for a page that could not be read, whose fragments are then not held against links to it.
    void addAnchors(const std::string& page, std::optional<std::vector<std::string>> anchors);

    // Where `link` (a local one) found in `page` (absolute) leads. A path starting with "/" is
    // taken from `root`, outside which nothing is found; an empty root means the whole machine.
    LinkVerdict check(const std::filesystem::path& page, const std::filesystem::path& root,
                      const LinkParts& link);
    // Whether the page holds the anchor: for a verdict that waited.
    bool hasAnchor(const std::string& page, std::string_view fragment);

  private:
    enum class EntryKind { missing, folder, file, other };

    EntryKind entryKind(const std::string& path);
    LinkVerdict targetVerdict(const std::filesystem::path& target, const LinkParts& link);
    LinkVerdict fragmentVerdict(const std::string& page, const std::string& fragment);
    // The link's path as the folders hold it, when it differs only in letter case.
    std::optional<std::string> caseMatch(const std::filesystem::path& base,
                                         const std::string& path);
    const std::vector<std::string>& folderNames(const std::string& folder);
    // The anchors of a page, read the first time they are asked; none when it cannot be read.
    const std::optional<std::vector<std::string>>& anchorsOf(const std::string& page);

    std::unordered_map<std::string, EntryKind> entries_;
    std::unordered_map<std::string, std::vector<std::string>> folders_;
    std::unordered_map<std::string, std::optional<std::vector<std::string>>> anchors_;
    std::unordered_set<std::string> expected_;
};

} // namespace qb
