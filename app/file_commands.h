#pragma once

#include <filesystem>

namespace qb::app {

// The main window's commands on one selected file of its list. Neither looks at the outcome of
// what it asks of the file system: a file that cannot be deleted or renamed stays as it is,
// silently.

// Deletes the file `page` outright (no waste bin). A folder, or a link to one, is never deleted.
// Throws std::filesystem::filesystem_error when the kind of `page` cannot be read at all.
void deleteFile(const std::filesystem::path& page);

// Renames `page`, in its own folder, to its name with every "~" taken out ("a.htm~" and
// "a~.htm~~" become "a.htm"). Nothing happens when that name is already taken, when no name is
// left, or when `page` is a folder.
void removeTildes(const std::filesystem::path& page);

} // namespace qb::app
