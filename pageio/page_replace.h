#pragma once

#include "pageio/page_backup.h"
#include "pageio/page_checks.h"

#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <sys/stat.h>

namespace qb {

class ByteWriter;

// "QB!__" + page name, in the page's own folder: where a page's new text is written.
std::filesystem::path temporaryPathFor(const std::filesystem::path& page);
// Page name + "~", in the page's own folder: where the previous text is kept.
std::filesystem::path backupPathFor(const std::filesystem::path& page);
// Whether a file name is one the replacement gives its own files ("QB!__" first): a temporary
// file, a temporary backup or a scratch file, never a page.
bool isTemporaryName(std::string_view name) noexcept;

// Where a long first sweep result waits for the second sweep: a scratch file in `folder`, named
// "QB!__" + this process's number + "_" + the page's name.
std::filesystem::path intermediatePathFor(const std::filesystem::path& page,
                                          const std::filesystem::path& folder);
// Removes from `folder` the scratch files of runs that were killed: regular files named exactly
// "QB!__" + a process number + "_" + a name, of a process that is gone (kill(pid, 0) tells
// ESRCH). A live process's file stays, whoever it belongs to, and so does a name that may be a
// page's own temporary file (what follows "QB!__", less a trailing "~", names an entry of the
// folder). Errors are ignored: the files are only in the way.
void removeStaleScratchFiles(const std::filesystem::path& folder) noexcept;
// Creates that file (a left-over of the same name is removed when the name is found taken; no
// link is followed).
void createIntermediate(ByteWriter& out, const std::filesystem::path& intermediate);

// What is looked at before a page is read for replacing, so that a page that would be refused
// is refused before anything changes: its permissions (requireReplaceable,
// pageio/page_permissions.h) and, keeping simple backups, page name + "~": free, or a backup of
// Quillbrook's; a name taken by a folder, a link or a device (PageErrc::backupNameTaken) or a
// file Quillbrook did not make (PageErrc::backupNotOurs, PageErrc::backupCannotBeTold) refuses
// the page. The swap looks again.
void requireReplaceableWith(const std::filesystem::path& page, const struct stat& status,
                            BackupMode backups);
// The same for an entry as selected (a link stands for the page it names), for a preview that
// tells what a real run would refuse; an entry that is no regular file is left to the reading.
void requireSelectedReplaceable(const std::filesystem::path& selected, BackupMode backups);

// Creates the temporary file of `page` for writing. The new file is created exclusively, so no
// link is ever followed, and it gets the page's owner, group and permissions (a FileError,
// FileAction::create, when they cannot be given: the file is then removed); a left-over file or
// link of that name (from an interrupted run) that makes the creation fail is removed and the
// file created again.
void createTemporaryFor(ByteWriter& out, const std::filesystem::path& page,
                        const struct stat& pageStatus);

// Removes a temporary file; errors are ignored (the file may not exist).
void discardTemporary(const std::filesystem::path& temp) noexcept;

// A page whose new text is complete in its temporary file, waiting to be swapped in.
class PendingReplacement {
  public:
    // `pageStatus` is the page as it was when its reading started: the page is not replaced if
    // it has changed since.
    PendingReplacement(std::filesystem::path page, std::filesystem::path temp, int tempFd,
                       const struct stat& pageStatus, BackupMode backups = BackupMode::simple);
    ~PendingReplacement();
    PendingReplacement(PendingReplacement&& other) noexcept;
    PendingReplacement& operator=(PendingReplacement&& other) noexcept;
    PendingReplacement(const PendingReplacement&) = delete;

    const std::filesystem::path& page() const noexcept { return page_; }
    const std::filesystem::path& temp() const noexcept { return temp_; }
    int descriptor() const noexcept { return fd_; }
    // The device of the page, as it was when its reading started.
    dev_t device() const noexcept { return read_.device; }

    // Waits until the new text is on the disk.
    void flush();
    // Gives the temporary file the page's name, in one rename: the page name always holds either
    // the complete old page or the complete new one. Keeping simple backups, page name + "~"
    // keeps the page as it was before it was first changed: when it does not exist the old page
    // becomes the backup, and an existing backup of Quillbrook's is left untouched. Keeping
    // numbered backups, the old page becomes page name + ".~N~", N one more than the highest
    // there. Each backup made is marked as Quillbrook's (markAsBackup). A backup name taken by a
    // folder, a link or a device (PageErrc::backupNameTaken), a "~" file Quillbrook did not make
    // (PageErrc::backupNotOurs, backupCannotBeTold), or a page that another program has changed
    // since its reading started (PageErrc::changedWhileCleaned), is refused and the page is not
    // replaced. On failure the page and its backups are left as they were.
    void swapIn();
    // Gives up: the temporary file is removed and the page stays as it was.
    void discard() noexcept;

  private:
    friend void flushTogether(std::span<PendingReplacement> pending) noexcept;
    void closeDescriptor() noexcept;

    std::filesystem::path page_;
    std::filesystem::path temp_;
    int fd_;
    PageState read_;
    BackupMode backups_;
    bool flushed_ = false; // on the disk already, by a flush of its whole file system
};

// Writes the data of a group of pending files to the disk together: one flush per file system,
// which costs about as much as flushing a single file. Where the system reports that flush's
// failures and it succeeded, each file's flush() has nothing left to do; otherwise flush() flushes
// the file on its own and so learns its fate.
void flushTogether(std::span<PendingReplacement> pending) noexcept;

// Makes renames in the pages' folders durable: several folders of one file system in one flush of
// it, a single folder (or all of them, when that flush fails) on its own. A folder that cannot be
// flushed is reported after the others have been; its pages have been replaced.
void flushFolders(std::span<PendingReplacement> pending);

// Folders in which files were renamed, by the file system (device) they lie on.
using FoldersByDevice = std::map<dev_t, std::set<std::filesystem::path>>;
// The same for any renames: throws the FileError of the first folder that cannot be flushed, once
// every other has been.
void flushFolders(const FoldersByDevice& folders);

// Writes the data of every file of the file system that `fd` lies on to the disk in one flush
// (syncfs). True only when that flush succeeded where the system reports write-back failures
// through it (Linux 5.8 and later); otherwise each file must be flushed on its own to learn its
// fate.
bool flushFileSystemOf(int fd) noexcept;

} // namespace qb
