/*
 * Puts pages back from their backups in groups, each group passing through fixed stages: plan,
 * flush the backups' data, rename, flush the folders, report. A vector of per-page records carries
 * the plan and the first error from stage to stage, and a record with an error is skipped by the
 * later ones, so one bad page does not hold up its group. Planning alone changes nothing and can
 * be called by itself. The single-page entry point runs the same path with a group of one and
 * turns the reported error back into an exception.
 */
#include "pageio/page_restore.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "pageio/page_checks.h"
#include "pageio/page_replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace qb {

namespace {

// A page of the group being restored: what was found, and how it went so far.
struct GroupPage {
    // Points into the caller's span, which must outlive the group.
    const std::filesystem::path* selected;
    PlannedRestore plan;
    // Null while the page is still on course; once set, the page is not renamed.
    std::exception_ptr error;
};

// The page the selected entry stands for; an entry that is gone stands for itself.
std::filesystem::path pageFor(const std::filesystem::path& selected) {
    struct stat status {};
    // A missing page is no error here: its own path is enough for planRestore to look for a backup
    // beside it.
    if (::lstat(selected.c_str(), &status) != 0 && errno == ENOENT) {
        return selected;
    }
    const PageTarget target = resolvePage(selected);
    if (S_ISDIR(target.status.st_mode)) {
        throw FileError(FileAction::restorePage, target.path,
                        std::make_error_code(std::errc::is_a_directory));
    }
    return target.path;
}

// Flushes the backups of one file system: several in one flush of it (through the first one's
// descriptor), a single one (or each, when that flush fails) on its own.
void flushBackupsOf(const std::vector<GroupPage*>& pages) {
    // With a single page this starts out true, so the flush of the whole file system is skipped
    // and fsync does the work.
    bool tried = pages.size() < 2;
    for (GroupPage* entry : pages) {
        const std::filesystem::path& backup = entry->plan.backup;
        const int fd = fileops::open(backup.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && !tried) {
            tried = true;
            if (flushFileSystemOf(fd)) {
                ::close(fd);
                return;
            }
        }
        // Reached for each page when the shared flush was not tried or did not succeed; a backup
        // that cannot be opened fails here too, with open's errno.
        if (fd < 0 || fileops::fsync(fd) != 0) {
            entry->error =
                std::make_exception_ptr(FileError::fromErrno(FileAction::restorePage, backup));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// The backups' data goes to the disk before any of them takes its page's name.
void flushBackups(std::vector<GroupPage>& group) {
    std::map<dev_t, std::vector<GroupPage*>> byDevice;
    for (GroupPage& entry : group) {
        if (entry.error == nullptr) {
            // These pointers stay valid because the group no longer grows once planning is over.
            byDevice[entry.plan.backupStatus.st_dev].push_back(&entry);
        }
    }
    for (const auto& [device, pages] : byDevice) {
        (void)device;
        flushBackupsOf(pages);
    }
}

// Renames each flushed backup over its page; returns the folders renamed in.
FoldersByDevice renameBackups(std::vector<GroupPage>& group) {
    FoldersByDevice folders;
    for (GroupPage& entry : group) {
        if (entry.error != nullptr) {
            continue;
        }
        const PlannedRestore& plan = entry.plan;
        if (fileops::rename(plan.backup.c_str(), plan.page.c_str()) != 0) {
            entry.error =
                std::make_exception_ptr(FileError::fromErrno(FileAction::restorePage, plan.page));
            continue;
        }
        // The mark travelled with the file in the rename, so it is taken off under the page's
        // name. Doing this only after success leaves a backup that could not be renamed still
        // marked.
        unmarkBackup(plan.page);
        // The set keeps a folder once however many of its pages were renamed.
        folders[plan.backupStatus.st_dev].insert(plan.page.parent_path());
    }
    return folders;
}

void restoreGroup(std::span<const std::filesystem::path> selected, const RestoreTold& told) {
    std::vector<GroupPage> group;
    group.reserve(selected.size());
    for (const std::filesystem::path& entry : selected) {
        GroupPage page{&entry, {}, {}};
        try {
            page.plan = planRestore(entry);
        } catch (...) {
            page.error = std::current_exception();
        }
        group.push_back(std::move(page));
    }
    flushBackups(group);
    const FoldersByDevice folders = renameBackups(group);
    std::exception_ptr folderFailure;
    try {
        flushFolders(folders);
    } catch (...) {
        // Held back until each page has been told its own result.
        folderFailure = std::current_exception();
    }
    for (const GroupPage& entry : group) {
        told(*entry.selected, entry.plan.backup, entry.error);
    }
    if (folderFailure != nullptr) {
        std::rethrow_exception(folderFailure);
    }
}

} // namespace

PlannedRestore planRestore(const std::filesystem::path& selected) {
    PlannedRestore plan;
    plan.page = pageFor(selected);
    const std::uint64_t newest = highestBackupNumber(plan.page);
    // Zero means there is no numbered backup. With ".~1~" and ".~3~" present, 3 is taken; the
    // rename uses it up, so the next restore takes 1.
    plan.backup = newest != 0 ? numberedBackupPathFor(plan.page, newest) : backupPathFor(plan.page);
    if (::lstat(plan.backup.c_str(), &plan.backupStatus) != 0) {
        if (errno == ENOENT) {
            throw FileError(FileAction::restorePage, plan.page, PageErrc::noBackup);
        }
        throw FileError::fromErrno(FileAction::restorePage, plan.backup);
    }
    // The status comes from lstat, so a link is refused here even when it leads to a regular file.
    if (!S_ISREG(plan.backupStatus.st_mode)) {
        throw FileError(FileAction::restorePage, plan.page, PageErrc::backupNameTaken);
    }
    requireOwnBackup(plan.backup, FileAction::restorePage);
    return plan;
}

void restoreBackups(std::span<const std::filesystem::path> selected, std::size_t groupSize,
                    const RestoreTold& told, const std::atomic<bool>* stop) {
    // A group size of 0 would never advance the loop, so it counts as 1.
    const std::size_t step = std::max<std::size_t>(groupSize, 1);
    const auto stopped = [stop] {
        return stop != nullptr && stop->load(std::memory_order_relaxed);
    };
    for (std::size_t start = 0; start < selected.size() && !stopped(); start += step) {
        // Ten pages in groups of 4 give groups of 4, 4 and 2.
        restoreGroup(selected.subspan(start, std::min(step, selected.size() - start)), told);
    }
}

void restoreBackup(const std::filesystem::path& selected) {
    std::exception_ptr failure;
    // A folder that cannot be flushed throws straight out of this call; only the page's own error
    // comes through the callback.
    restoreBackups(std::span(&selected, 1), 1,
                   [&failure](const std::filesystem::path&, const std::filesystem::path&,
                              const std::exception_ptr& error) { failure = error; });
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
}

} // namespace qb
