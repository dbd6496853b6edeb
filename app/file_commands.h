#pragma once

#include <filesystem>
#include <stdexcept>

namespace qb::app {

// The main window's commands on one selected file of its list. Each either does what it is
// asked or throws, leaving the file where it was: nothing fails silently.

// No trash took the file: it is where it was. `trash()` names the home trash that could not be
// made, or is empty when the trash itself refused the file (one on another disk, most often).
class NotMovedToTrash : public std::runtime_error {
  public:
    NotMovedToTrash(const std::filesystem::path& file, std::filesystem::path trash);
    const std::filesystem::path& file() const noexcept { return file_; }
    const std::filesystem::path& trash() const noexcept { return trash_; }

  private:
    std::filesystem::path file_;
    std::filesystem::path trash_;
};

// Moves the file `page` to the desktop's trash (the freedesktop.org trash, QFile::moveToTrash:
// the trash of the page's disk, else the home trash, $XDG_DATA_HOME/Trash), from where the file
// manager puts it back. A link goes to the trash itself, never what it leads to; a folder, or a
// link to one, is never deleted; a missing entry is nothing to do. Throws qb::FileError
// (FileAction::remove) when the page's folder may not be written and NotMovedToTrash when no
// trash takes the page; the page then stays where it is.
void deleteFile(const std::filesystem::path& page);

// Renames `page`, in its own folder, to its name with every "~" taken out ("a.htm~" and
// "a~.htm~~" become "a.htm"; a numbered backup "a.htm.~2~" becomes "a.htm"), never over an entry
// of that name. A name without "~", or with nothing but "~", is left as it is, and so is a
// folder. A name ending in "~" is a backup's, put back only when Quillbrook made it (its mark,
// pageio/page_backup.h, which the page then loses). Throws qb::FileError (FileAction::rename,
// the new name, the entry renamed) when the rename fails: EEXIST when the name is taken,
// PageErrc::backupNotOurs or backupCannotBeTold for a "~" file not known to be Quillbrook's.
void removeTildes(const std::filesystem::path& page);

} // namespace qb::app
