#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// The names a walk takes for pages when no --mask is given: HTML and PHP pages only. The
// desktop program's mask (pageio/file_mask.h) also lists text files, which its user picks by
// hand; a walk over a whole tree would clean every text file in it as HTML.
inline constexpr std::string_view kWalkPageMask = "*.htm;*.html;*.shtml;*.xhtml;*.php";

// The pages a command line names, and how its folders are walked.
struct PageSelection {
    std::vector<std::string> names; // PAGE arguments, as given
    bool recursive = false;         // -r: a folder named stands for the pages under it
    std::string mask{kWalkPageMask};
    std::vector<std::string> excludes; // --exclude globs
    // A file the run writes (a link report), never one of its pages; empty for none.
    std::filesystem::path output;
    // The option that names `output`, for the message that refuses it as a page.
    std::string outputOption = "--report";
};

// A page of the selection, and how the command line named it.
struct SelectedPage {
    std::filesystem::path path; // absolute, as selectPages gives it
    // As the user wrote it: the PAGE given, or for a page a walk found, the FOLDER as given
    // followed by the path below it ("site/sub/a.htm", "./site/sub/a.htm").
    std::filesystem::path named;
    // The folder named that a walk found the page under, absolute and as `path` begins; empty for
    // a page named by itself.
    std::filesystem::path folder;
};

// Registers PAGE (required, described by `pagesDescription`), -r/--recursive, --mask and
// --exclude on `command`, filled into `selection` as the command line is parsed. --mask and
// --exclude need -r; a mask without a pattern is refused.
void addPageSelection(CLI::App& command, PageSelection& selection,
                      const std::string& pagesDescription);

// What a walk takes of the pages it finds: all of them, or (restore) those with a backup.
enum class WalkTakes { pages, pagesWithBackup };

// The selected pages as absolute paths (relative names taken from the current folder), in
// order. A name stands for itself, unless it is a folder (or a link to one): with `recursive`
// the pages under it take its place, in the byte order of their names, each
// sub-folder's pages at the sub-folder's place. A walk takes the regular files whose names the
// mask matches, but never a backup (a name ending in "~") or a temporary file of the
// replacement ("QB!__..."); it does not follow links, to folders or to pages, and leaves out
// whatever an exclude glob matches: as the path below the folder named (FNM_PATHNAME: "*" does
// not match "/") or as the bare name; a glob ending in "/" matches folders only, and a folder
// left out is not walked. Throws std::runtime_error, before anything is touched, when a folder
// cannot be read. A page selected twice (named twice, named and found in a folder, or also
// through a link: the same real path) is taken once, at its first place. Throws
// CLI::ValidationError, a usage error, for a folder named without `recursive`, and for the run's
// output file when it is a page of the run (named or found by a walk, by its real path) or has a
// name the mask takes (its own or, for a link, that of the file it leads to): a report is never
// written over a page.
std::vector<std::filesystem::path> selectPages(const PageSelection& selection,
                                               WalkTakes takes = WalkTakes::pages);
// The same pages, in the same order, each with how it was named.
std::vector<SelectedPage> selectNamedPages(const PageSelection& selection,
                                           WalkTakes takes = WalkTakes::pages);

} // namespace qb::cli
