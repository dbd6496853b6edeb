/*
 * Deletes a file, or renames it without its tildes, through the non-throwing calls that drop the
 * error.
 */
#include "app/file_commands.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace qb::app {

namespace fs = std::filesystem;

void deleteFile(const fs::path& page) {
    if (!fs::is_directory(page)) {
        std::error_code ignored;
        fs::remove(page, ignored);
    }
}

void removeTildes(const fs::path& page) {
    std::string name = page.filename().string();
    std::erase(name, '~');
    const fs::path target = page.parent_path() / name;
    std::error_code ignored;
    // A name without "~" gives the page itself as the target, which exists, so nothing is renamed;
    // "~~" gives an empty name.
    if (!name.empty() && !fs::exists(target, ignored) && !fs::is_directory(page, ignored)) {
        fs::rename(page, target, ignored);
    }
}

} // namespace qb::app
