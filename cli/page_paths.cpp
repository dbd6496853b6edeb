/*
 * Turns page names from a command line into absolute paths and strips "." components from a path.
 */
#include "cli/page_paths.h"

namespace qb::cli {

std::vector<std::filesystem::path> absolutePages(const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> pages;
    pages.reserve(names.size());
    std::filesystem::path current;
    for (const std::string& name : names) {
        std::filesystem::path page(name);
        if (page.is_absolute() || page.empty()) {
            // An empty name gets the library's own error, as it names no file.
            pages.push_back(page.empty() ? std::filesystem::absolute(page) : std::move(page));
            continue;
        }
        // Asked only at the first relative name, so a list of absolute names never needs the
        // current folder.
        if (current.empty()) {
            current = std::filesystem::current_path();
        }
        pages.push_back(current / page);
    }
    return pages;
}

std::filesystem::path withoutDots(const std::filesystem::path& path) {
    std::filesystem::path clean;
    for (const std::filesystem::path& part : path) {
        if (part != ".") {
            // A trailing slash is an empty last part, kept by this append: "/site/" stays,
            // "/site/." becomes "/site".
            clean /= part;
        }
    }
    return clean;
}

} // namespace qb::cli
