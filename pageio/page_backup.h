#pragma once

#include "pageio/file_error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb {

// How a replaced page keeps its previous text.
enum class BackupMode {
    // Page name + "~" keeps the page as it was before it was first changed: made when the name is
    // free, kept when it holds a backup of Quillbrook's; one that is not refuses the page.
    simple,
    // Every replacement keeps the text just before it as page name + ".~N~", N one more than the
    // highest the folder holds; page name + "~" is not looked at.
    numbered,
};

// Quillbrook marks each backup it makes with this extended attribute, so that it never takes an
// editor's "~" file for its own. The value is the mark's version; any value counts as the mark.
inline constexpr const char* kBackupMarkName = "user.quillbrook.backup";
inline constexpr std::string_view kBackupMarkValue = "1";

// What a backup's mark says.
enum class BackupMark {
    ours,       // marked: Quillbrook made it
    notOurs,    // no mark
    cannotTell, // the file system keeps no extended attributes
};

// Reads the mark of `backup` (a regular file). An error other than a missing mark or a file
// system without marks is a FileError (FileAction::open).
BackupMark backupMarkOf(const std::filesystem::path& backup);

// Throws the FileError of `action` for `backup` (PageErrc::backupNotOurs or
// PageErrc::backupCannotBeTold) unless it carries the mark.
void requireOwnBackup(const std::filesystem::path& backup, FileAction action);

// Marks `backup` as Quillbrook's. False where its file system keeps no extended attributes: the
// backup then stays unmarked. Any other failure is a FileError (FileAction::backUp).
bool markAsBackup(const std::filesystem::path& backup);

// Takes the mark off a file that is no longer a backup (one put back as its page); errors are
// ignored, since the file is in place either way.
void unmarkBackup(const std::filesystem::path& file) noexcept;

// Page name + ".~N~", beside the page.
std::filesystem::path numberedBackupPathFor(const std::filesystem::path& page,
                                            std::uint64_t number);

// N when `name` is `pageName` + ".~N~" (N decimal digits, from 1), else 0.
std::uint64_t backupNumberOf(std::string_view name, std::string_view pageName) noexcept;

// The highest N of the page's numbered backups in its folder, 0 when it has none. A folder that
// cannot be read is a FileError (FileAction::open).
std::uint64_t highestBackupNumber(const std::filesystem::path& page);

// The name of the page a backup's name stands for: "a.htm" for "a.htm~" and for "a.htm.~3~";
// empty for a name of no backup.
std::string pageNameOfBackup(std::string_view name);

} // namespace qb
