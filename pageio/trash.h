#pragma once

#include <filesystem>

namespace qb {

// Moves a file to the desktop's trash, from where a file manager puts it back, as the
// freedesktop.org trash specification says: the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) when the file lies on the home trash's disk, else the trash at the top
// of the file's own disk (".Trash/UID" when the administrator made ".Trash" a sticky folder,
// else ".Trash-UID", made owner only when missing). The file goes into the trash's "files"
// folder under its name (or its name + "." + a number, when that name is taken there), and
// "info/NAME.trashinfo" tells where it was (Path=, percent-encoded) and when it was deleted
// (DeletionDate=, local time); the information is flushed to the disk before the file moves, in
// one rename, so a file is never half in the trash. A link goes to the trash itself. Returns
// where the file is now; throws FileError (FileAction::remove) when no trash takes it, and the
// file stays where it was.
std::filesystem::path moveToTrash(const std::filesystem::path& file);

} // namespace qb
