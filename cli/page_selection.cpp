#include "cli/page_selection.h"

#include "cli/page_paths.h"
#include "pageio/file_mask.h"
#include "pageio/page_backup.h"
#include "pageio/page_replace.h"

#include <algorithm>
#include <fnmatch.h>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderWithoutRecursive = "is a folder: use -r to take the pages under it";
std::string outputIsPage(const PageSelection& selection) {
    return "is a page of this run, which " + selection.outputOption +
           " would write over: give it another FILE";
}
std::string outputLikePage(std::string_view mask, const std::string& option) {
    return "is named like a page (the mask \"" + std::string(mask) + "\" takes it): give " +
           option + " a FILE of another name";
}

// The pages in order, each once: a page selected again (named twice, or named and found in a
// folder, or through a link) keeps its first place. A page is known by its real path: its
// folder's real path, resolved once per folder, and its name; for a link, the real path of what
// it names. One that cannot be resolved (a missing folder, say) is known by the path given, and
// is then reported by the command. The run's output file, known the same way, is never a page of
// the run: selecting it is a usage error.
class PageList {
  public:
    explicit PageList(const PageSelection& selection) : selection_(selection) {
        if (!selection.output.empty()) {
            output_ = realPathOf(fs::absolute(selection.output), true);
        }
    }

    // The real path of the run's output file; empty for none.
    const std::string& output() const noexcept { return output_; }

    // `mayBeLink` is false for the pages a walk finds, which it has seen are regular files.
    void add(SelectedPage page, bool mayBeLink) {
        std::string real = realPathOf(page.path, mayBeLink);
        if (!output_.empty() && real == output_) {
            throw CLI::ValidationError(page.named.string(), outputIsPage(selection_));
        }
        if (seen_.insert(std::move(real)).second) {
            pages_.push_back(std::move(page));
        }
    }
    std::vector<SelectedPage> take() { return std::move(pages_); }

  private:
    std::string realPathOf(const fs::path& page, bool mayBeLink) {
        std::error_code error;
        if (mayBeLink && fs::is_symlink(fs::symlink_status(page, error))) {
            const fs::path real = fs::canonical(page, error);
            return error ? page.native() : real.native();
        }
        const fs::path& folder = realFolderOf(page.parent_path());
        return folder.empty() ? page.native() : (folder / page.filename()).native();
    }

    // Empty when the folder cannot be resolved.
    const fs::path& realFolderOf(const fs::path& folder) {
        const auto [known, added] = folders_.try_emplace(folder.native());
        if (added) {
            std::error_code error;
            fs::path real = fs::canonical(folder, error);
            if (!error) {
                known->second = std::move(real);
            }
        }
        return known->second;
    }

    const PageSelection& selection_;
    std::vector<SelectedPage> pages_;
    std::unordered_set<std::string> seen_;
    std::unordered_map<std::string, fs::path> folders_;
    std::string output_; // empty: the run writes no file of its own
};

struct Walk {
    FileMask mask;
    const std::vector<std::string>& excludes;
    WalkTakes takes;
    PageList& pages;
};

// The folder a walk started from: as its pages' paths begin, and as the user named it.
struct WalkTop {
    fs::path folder;
    fs::path named;
};

bool excluded(const Walk& walk, const std::string& relative, const std::string& name, bool folder) {
    for (std::string glob : walk.excludes) {
        if (glob.size() > 1 && glob.ends_with('/')) {
            if (!folder) {
                continue;
            }
            glob.pop_back();
        }
        if (::fnmatch(glob.c_str(), relative.c_str(), FNM_PATHNAME) == 0 ||
            ::fnmatch(glob.c_str(), name.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

// The names of the folder's pages that have a backup there, either kind (NAME~, NAME.~N~); only
// a walk for the pages with a backup asks.
std::unordered_set<std::string> backedUpNames(const Walk& walk,
                                              const std::vector<fs::directory_entry>& entries) {
    std::unordered_set<std::string> pages;
    if (walk.takes == WalkTakes::pagesWithBackup) {
        for (const fs::directory_entry& entry : entries) {
            std::string page = pageNameOfBackup(entry.path().filename().native());
            if (!page.empty()) {
                pages.insert(std::move(page));
            }
        }
    }
    return pages;
}

bool isTaken(const Walk& walk, const std::unordered_set<std::string>& backedUp,
             const std::string& name) {
    if (name.ends_with('~') || isTemporaryName(name) || !walk.mask.matches(name)) {
        return false;
    }
    return walk.takes == WalkTakes::pages || backedUp.contains(name);
}

[[noreturn]] void cannotRead(const fs::path& folder, const std::error_code& error) {
    throw std::runtime_error(folder.string() + ": cannot read the folder: " + error.message());
}

// The folder's entries, in the byte order of their names.
std::vector<fs::directory_entry> entriesOf(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    if (error) {
        cannotRead(folder, error);
    }
    // Each name taken out once: a path's filename() is a new path every time it is asked.
    std::vector<std::pair<std::string, std::size_t>> names;
    names.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        names.emplace_back(entries[i].path().filename().native(), i);
    }
    std::ranges::sort(names);
    std::vector<fs::directory_entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [name, index] : names) {
        sorted.push_back(std::move(entries[index]));
    }
    return sorted;
}

void walkFolder(const Walk& walk, const WalkTop& top, const fs::path& folder,
                const fs::path& below) {
    const std::vector<fs::directory_entry> entries = entriesOf(folder);
    const std::unordered_set<std::string> backedUp = backedUpNames(walk, entries);
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().native();
        const std::string relative = (below / name).native();
        std::error_code error;
        const fs::file_status status = entry.symlink_status(error);
        if (error == std::errc::no_such_file_or_directory) {
            continue; // gone since the folder was read
        }
        if (error) {
            cannotRead(entry.path(), error);
        }
        const bool folderEntry = fs::is_directory(status);
        if (excluded(walk, relative, name, folderEntry)) {
            continue;
        }
        if (folderEntry) {
            walkFolder(walk, top, entry.path(), below / name);
        } else if (fs::is_regular_file(status) && isTaken(walk, backedUp, name)) {
            walk.pages.add({entry.path(), top.named / relative, top.folder}, false);
        }
    }
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isBelow(const std::string& path, const fs::path& folder) {
    const std::string& top = folder.native();
    return path.size() > top.size() && path.starts_with(top) &&
           (top.ends_with('/') || path[top.size()] == '/');
}

// The run's output file may not look like a page: neither its name nor, for a link, the name of
// what it leads to is one the pages' mask takes, nor, under a folder the run walks, one its own
// mask takes (a later run would take it for a page there).
void requireOutputUnlikePage(const PageSelection& selection, const Walk& walk,
                             const std::string& realOutput,
                             const std::vector<fs::path>& walkedFolders) {
    const fs::path& output = selection.output;
    const std::string name = output.filename().native();
    const std::string realName = fs::path(realOutput).filename().native();
    static const FileMask pageMask(kWalkPageMask);
    const bool walked = std::ranges::any_of(
        walkedFolders, [&](const fs::path& folder) { return isBelow(realOutput, folder); });
    for (const FileMask* mask : {&pageMask, walked ? &walk.mask : nullptr}) {
        if (mask != nullptr && (mask->matches(name) || mask->matches(realName))) {
            throw CLI::ValidationError(
                output.string(), outputLikePage(mask == &pageMask ? kWalkPageMask : selection.mask,
                                                selection.outputOption));
        }
    }
}

} // namespace

void addPageSelection(CLI::App& command, PageSelection& selection,
                      const std::string& pagesDescription) {
    CLI::Option* recursive =
        command
            .add_flag("-r,--recursive", selection.recursive,
                      "Take each FOLDER named as the pages under it, sub-folders included, "
                      "in the byte order of their names; links met in a folder (to pages "
                      "or to folders) are not followed")
            ->disable_flag_override();
    command
        .add_option("--mask", selection.mask,
                    "With -r: the pages' names, \";\"-separated globs, letters of either case "
                    "alike (default \"" +
                        std::string(kWalkPageMask) +
                        "\": pages, no text files); backups (NAME~) and QB!__ files are never "
                        "taken")
        ->type_name("MASK")
        ->needs(recursive)
        ->check(CLI::Validator(
            [](std::string& mask) -> std::string {
                return FileMask(mask).empty() ? "the mask holds no pattern" : std::string();
            },
            "", "mask"));
    command
        .add_option("--exclude", selection.excludes,
                    "With -r: leave out what GLOB matches as the path below the FOLDER named, "
                    "or as the bare name (fnmatch, \"*\" not matching \"/\"; GLOB/ only "
                    "folders); may be repeated")
        ->type_name("GLOB")
        ->expected(1)
        ->take_all()
        ->needs(recursive);
    command.add_option("PAGE", selection.names, pagesDescription)->type_name("")->required();
}

std::vector<SelectedPage> selectNamedPages(const PageSelection& selection, WalkTakes takes) {
    PageList pages(selection);
    const Walk walk{FileMask(selection.mask), selection.excludes, takes, pages};
    std::vector<fs::path> absolute = absolutePages(selection.names);
    std::vector<fs::path> walkedFolders; // by their real paths
    for (std::size_t i = 0; i < absolute.size(); ++i) {
        fs::path& path = absolute[i];
        if (!isFolder(path)) {
            pages.add({path, selection.names[i], {}}, true);
        } else if (selection.recursive) {
            // The pages under "." or "./site" are told as "/home/me/site/page.htm".
            const WalkTop top{withoutDots(path), selection.names[i]};
            walkFolder(walk, top, top.folder, {});
            std::error_code error;
            fs::path real = fs::canonical(path, error);
            if (!error) {
                walkedFolders.push_back(std::move(real));
            }
        } else {
            throw CLI::ValidationError(path.string(), kFolderWithoutRecursive);
        }
    }
    if (!selection.output.empty()) {
        requireOutputUnlikePage(selection, walk, pages.output(), walkedFolders);
    }
    return pages.take();
}

std::vector<fs::path> selectPages(const PageSelection& selection, WalkTakes takes) {
    std::vector<SelectedPage> selected = selectNamedPages(selection, takes);
    std::vector<fs::path> pages;
    pages.reserve(selected.size());
    for (SelectedPage& page : selected) {
        pages.push_back(std::move(page.path));
    }
    return pages;
}

} // namespace qb::cli
