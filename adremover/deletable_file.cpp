#include "adremover/deletable_file.h"

#include "pageio/file_mask.h"
#include "pageio/page_replace.h"

#include <algorithm>
#include <string>

namespace qb {

namespace {

namespace fs = std::filesystem;

// Both paths are canonical, so comparing their segments is enough.
bool isInside(const fs::path& folder, const fs::path& path) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The path as a relative path of this system, or nothing when it may not name a file of the
// page's folder.
std::optional<fs::path> relativePath(std::string_view namedPath) {
    std::string path(namedPath);
    // The pages come from Windows, where "\" separates segments as "/" does.
    std::replace(path.begin(), path.end(), '\\', '/');
    // A NUL byte ends a name for the system, so a path holding one would name another file.
    if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const fs::path relative(path);
    if (!relative.has_filename()) {
        return std::nullopt;
    }
    for (const fs::path& segment : relative) {
        if (segment == "..") {
            return std::nullopt;
        }
    }
    return relative;
}

} // namespace

std::optional<fs::path> deletableFile(const fs::path& page, std::string_view namedPath) {
    const std::optional<fs::path> relative = relativePath(namedPath);
    if (!relative) {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path folder = fs::canonical(fs::absolute(page, error).parent_path(), error);
    if (error) {
        return std::nullopt;
    }
    const fs::path entry =
        fs::canonical((folder / *relative).parent_path(), error) / relative->filename();
    if (error || !isInside(folder, entry)) {
        return std::nullopt;
    }
    const fs::path file = fs::canonical(entry, error);
    if (error || !isInside(folder, file) || !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    static const FileMask pageMask;
    if (pageMask.matches(entry.filename().native()) || pageMask.matches(file.filename().native())) {
        return std::nullopt;
    }
    const fs::path pageEntry = folder / page.filename();
    for (const fs::path& kept : {pageEntry, backupPathFor(pageEntry)}) {
        if (entry == kept || file == kept) {
            return std::nullopt;
        }
    }
    return entry;
}

} // namespace qb
