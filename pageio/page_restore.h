#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>
#include <sys/stat.h>

namespace qb {

// A page whose backup can be put back, as found before anything is done.
struct PlannedRestore {
    std::filesystem::path page; // the page the selected entry stands for (a link's target)
    // The backup put back, beside it: the highest-numbered name + ".~N~" where there is one,
    // else name + "~".
    std::filesystem::path backup;
    struct stat backupStatus {}; // the backup, a regular file
};

// Looks at what restoring `selected` would do, changing nothing. The backup put back is the
// newest one: the numbered backup of the highest number (each restore undoes one replacement
// kept that way), and once there is none, name + "~" (the page before it was first changed).
// Throws the FileError that restoring would end with before anything is done: no backup
// (PageErrc::noBackup), a backup name held by a folder, a link or a device
// (PageErrc::backupNameTaken), a backup that Quillbrook did not make (PageErrc::backupNotOurs,
// backupCannotBeTold: it is never put over a page), a page that is a folder, an entry that
// cannot be looked at. A page that no longer exists is brought back from its backup.
PlannedRestore planRestore(const std::filesystem::path& selected);

// Told of each page given to restoreBackups, in their order: `error` is null when the page is
// back from `backup`, else the FileError that left it and its backups as they were (`backup`
// then empty when none was found).
using RestoreTold =
    std::function<void(const std::filesystem::path& selected, const std::filesystem::path& backup,
                       const std::exception_ptr& error)>;

// Puts each page's newest backup (see planRestore; beside the page a selected link names) back
// in place of the page in one step: the backup is renamed over the page, so that the page holds
// either the text it had or the backup's text at every moment, never neither, and keeps every
// byte, the permissions, the owner and the modification time of the backup, less its mark. The
// backup's name is free afterwards, so the next cleaning keeps the text again; the text the page
// had is not kept.
// The pages go in groups of `groupSize`: the backups' data of a group is flushed to the disk
// together (one flush per file system, where the system tells that flush's failures), then each
// backup is renamed over its page, then the pages' folders are flushed together, and then each
// page of the group is told. A page that cannot be restored (see planRestore; or a flush or the
// rename fails) is left as it was and the others are still done. A folder that cannot be flushed
// after the renames is thrown as a FileError once its group has been told, and no later page is
// touched: those pages are back, but the disk has failed under them. Once `stop` is set (an
// interrupt), no group is started: a group under way is finished and told, the pages after it are
// left as they were and not told.
void restoreBackups(std::span<const std::filesystem::path> selected, std::size_t groupSize,
                    const RestoreTold& told, const std::atomic<bool>* stop = nullptr);

// Restores one page as restoreBackups does, throwing its FileError, or the folder's.
void restoreBackup(const std::filesystem::path& selected);

} // namespace qb
