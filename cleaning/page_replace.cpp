/*
 * Replaces a page through a temporary file in the same folder, keeping the old text as a backup.
 * createTemporaryFor opens the new file, and a PendingReplacement then owns its descriptor until
 * the swap. Both flushTogether and flush need that descriptor, so they come before swapIn, which
 * closes it; flushFolders comes last because it pushes the finished renames to the disk. A
 * replacement that is given up goes through discard instead.
 */
#include "cleaning/page_replace.h"

#include "cleaning/byte_writer.h"
#include "cleaning/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace qb {

namespace {

constexpr std::string_view kTemporaryPrefix = "QB!__";
// A new page is flushed to the disk before it replaces the old one; handing it to writeback in
// steps while it is written leaves that flush little to wait for.
constexpr std::uint64_t kWritebackStep = 4u << 20;

// Staying in the page's folder keeps the later renames within one directory. For "a.htm" the names
// are "QB!__a.htm" for the new text, "QB!__a.htm~" for the backup in preparation and "a.htm~" for
// the backup.
std::filesystem::path besidePage(const std::filesystem::path& page, std::string name) {
    return page.parent_path() / std::move(name);
}

// Where the backup is prepared before it takes its name in one rename.
std::filesystem::path backupTemporaryPathFor(const std::filesystem::path& page) {
    return besidePage(page, std::string(kTemporaryPrefix) + page.filename().string() + "~");
}

// An entry that does not exist counts as removed. A symbolic link is removed itself, not its
// target.
void removeEntry(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw FileError::fromErrno(path, "Не удалось удалить файл");
    }
}

// These errors mean that a hard link cannot be made here, though a copy still may be. Others, such
// as a full disk, are reported by the caller.
bool linkUnsupported(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EMLINK ||
           error == ENOSYS;
}

// A copy of the page for file systems without hard links, flushed before it is used.
void copyPage(const std::filesystem::path& page, const std::filesystem::path& copy) {
    std::error_code error;
    std::filesystem::copy_file(page, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        throw FileError(copy, "Не удалось сохранить резервную копию", error);
    }
    int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The error is built before close, which could change errno.
        FileError failure = FileError::fromErrno(copy, "Не удалось сохранить резервную копию");
        if (fd >= 0) {
            ::close(fd);
        }
        throw failure;
    }
    ::close(fd);
}

// Puts the page's current text under `backupTemp` without touching the page.
void prepareBackup(const std::filesystem::path& page, const std::filesystem::path& backupTemp) {
    // link fails when the name exists, so a leftover from an interrupted run has to go first.
    removeEntry(backupTemp);
    // The link shares the page's file and copies no data. It keeps the old text because swapIn
    // later puts a different file under the page's name instead of writing into this one.
    if (::link(page.c_str(), backupTemp.c_str()) == 0) {
        return;
    }
    if (!linkUnsupported(errno)) {
        throw FileError::fromErrno(backupTemp, "Не удалось сохранить резервную копию");
    }
    copyPage(page, backupTemp);
}

void renameEntry(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw FileError::fromErrno(to, "Не удалось переименовать \"" + from.string() + "\" в");
    }
}

void syncDescriptor(int fd, const std::filesystem::path& path) {
    if (::fsync(fd) != 0) {
        throw FileError::fromErrno(path, "Не удалось записать файл на диск");
    }
}

} // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& page) {
    return besidePage(page, std::string(kTemporaryPrefix) + page.filename().string());
}

std::filesystem::path backupPathFor(const std::filesystem::path& page) {
    return besidePage(page, page.filename().string() + "~");
}

std::filesystem::path intermediatePathFor(const std::filesystem::path& page,
                                          const std::filesystem::path& folder) {
    // The process number keeps two running commands from using the same name in a shared folder:
    // page "a.htm" in process 42 gives "QB!__42_a.htm".
    return folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "_" +
                     page.filename().string());
}

void createIntermediate(ByteWriter& out, const std::filesystem::path& intermediate) {
    removeEntry(intermediate);
    out.createExclusive(intermediate, 0600);
}

void createTemporaryFor(ByteWriter& out, const std::filesystem::path& page,
                        const struct stat& pageStatus) {
    const auto temp = temporaryPathFor(page);
    removeEntry(temp);
    // The file starts out private to its owner and gets the page's permissions from fchmod, which
    // the umask does not affect.
    out.createExclusive(temp, 0600);
    out.startWritebackEvery(kWritebackStep);
    const int fd = out.descriptor();
    // The mask drops the file type bits and leaves the permission, set-id and sticky bits.
    if (::fchmod(fd, pageStatus.st_mode & 07777) != 0) {
        // Built first, because the cleanup calls below may overwrite errno.
        FileError failure = FileError::fromErrno(temp, "Не удалось создать файл");
        out.abandon();
        discardTemporary(temp);
        throw failure;
    }
    if (::geteuid() == 0) {
        // Keep the page's owner when cleaning someone else's pages as root; not fatal.
        (void)::fchown(fd, pageStatus.st_uid, pageStatus.st_gid);
    }
}

void discardTemporary(const std::filesystem::path& temp) noexcept { ::unlink(temp.c_str()); }

PendingReplacement::PendingReplacement(std::filesystem::path page, std::filesystem::path temp,
                                       int tempFd)
    : page_(std::move(page)), temp_(std::move(temp)), fd_(tempFd) {}

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : page_(std::move(other.page_)), temp_(std::move(other.temp_)), fd_(other.fd_) {
    // With no descriptor and an empty path, the moved-from object's destructor and discard do
    // nothing.
    other.fd_ = -1;
    other.temp_.clear();
}

PendingReplacement& PendingReplacement::operator=(PendingReplacement&& other) noexcept {
    // Without this test, a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        closeDescriptor();
        page_ = std::move(other.page_);
        temp_ = std::move(other.temp_);
        fd_ = other.fd_;
        other.fd_ = -1;
        other.temp_.clear();
    }
    return *this;
}

// Only the descriptor is released here. A temporary file that was not swapped in stays on the disk
// unless discard removes it.
PendingReplacement::~PendingReplacement() { closeDescriptor(); }

void PendingReplacement::closeDescriptor() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void PendingReplacement::flush() { syncDescriptor(fd_, temp_); }

// The backup is in place before the page is touched, and the page's name passes from old file to
// new in one rename. If the backup fails, the page still has its old text.
void PendingReplacement::swapIn() {
    closeDescriptor();
    const auto backupTemp = backupTemporaryPathFor(page_);
    try {
        prepareBackup(page_, backupTemp);
        renameEntry(backupTemp, backupPathFor(page_));
    } catch (...) {
        discardTemporary(backupTemp);
        throw;
    }
    renameEntry(temp_, page_);
    // Set only after the rename succeeded: on failure the path remains, so discard can still
    // remove the temporary file.
    temp_.clear();
}

void PendingReplacement::discard() noexcept {
    closeDescriptor();
    if (!temp_.empty()) {
        discardTemporary(temp_);
        temp_.clear();
    }
}

// syncfs flushes a whole file system at once, so one call per device serves many pages: three
// pages on two devices take two calls. Its result is ignored, so flush must still run for each
// page to report errors. A single page gains nothing from this step.
void flushTogether(std::span<PendingReplacement> pending) noexcept {
    if (pending.size() < 2) {
        return;
    }
    std::set<dev_t> flushed;
    for (auto& p : pending) {
        struct stat st {};
        if (::fstat(p.descriptor(), &st) == 0 && flushed.insert(st.st_dev).second) {
            ::syncfs(p.descriptor());
        }
    }
}

void flushFolders(std::span<PendingReplacement> pending) {
    // The set makes pages that share a folder cost one flush.
    std::set<std::filesystem::path> folders;
    for (auto& p : pending) {
        folders.insert(p.page().parent_path());
    }
    for (const auto& folder : folders) {
        // A bare file name has an empty parent path, which open would reject.
        const auto name = folder.empty() ? std::filesystem::path(".") : folder;
        int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // Best effort: the renames have happened; this only hurries them to the disk.
            (void)::fsync(fd);
            ::close(fd);
        }
    }
}

} // namespace qb
