#include "pageio/page_replace.h"

#include "fileops/file_ops.h"
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/page_permissions.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>

namespace qb {

namespace {

constexpr std::string_view kTemporaryPrefix = "QB!__";
// A new page is flushed to the disk before it replaces the old one; flushing it in steps while
// it is written leaves that flush little to wait for.
constexpr std::uint64_t kFlushStep = 4u << 20;

std::filesystem::path besidePage(const std::filesystem::path& page, std::string name) {
    return page.parent_path() / std::move(name);
}

// The name of a helper file of `page`: `head`, the page's name and `tail`. Where that would be
// longer than a folder entry may be, the end of the page's name gives way to a hash of it, so that
// every page whose own temporary name fits can be cleaned.
std::string helperName(const std::string& head, const std::filesystem::path& page,
                       std::string_view tail) {
    std::string name = page.filename().string();
    const std::size_t room = NAME_MAX - head.size() - tail.size();
    if (name.size() > room) {
        const std::string hash = std::to_string(std::hash<std::string>{}(name));
        name.resize(room - hash.size());
        name += hash;
    }
    return head + name + std::string(tail);
}

// Where the backup is prepared before it takes its name in one rename.
std::filesystem::path backupTemporaryPathFor(const std::filesystem::path& page) {
    return besidePage(page, helperName(std::string(kTemporaryPrefix), page, "~"));
}

// Removes a left-over of that name. A name too long to exist names no left-over: creating the
// file that follows reports it, as that is what the user asked for.
void removeEntry(const std::filesystem::path& path) {
    if (fileops::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG) {
        throw FileError::fromErrno(FileAction::remove, path);
    }
}

// Creates `path` exclusively (no link followed) with `mode` (less the process's mask); a left-over
// of that name from an interrupted run is removed first, but only once the name has been found
// taken.
void createReplacingLeftOver(ByteWriter& out, const std::filesystem::path& path,
                             mode_t mode = 0600) {
    if (out.tryCreateExclusive(path, mode)) {
        return;
    }
    removeEntry(path);
    out.createExclusive(path, mode);
}

// The process's file creation mask, read without changing it (umask() would, for a moment, for
// every thread); nullopt where the system does not tell it.
std::optional<mode_t> creationMask() noexcept {
    static const std::optional<mode_t> mask = []() -> std::optional<mode_t> {
        std::FILE* status = std::fopen("/proc/self/status", "re");
        if (status == nullptr) {
            return std::nullopt;
        }
        std::optional<mode_t> found;
        char line[256];
        unsigned int value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                found = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
        return found;
    }();
    return mask;
}

// Whether a page's new file gets the page's permissions by being created with them: the mask
// leaves them whole and there is no set-id or sticky bit. Otherwise it is created owner-only and
// given them afterwards.
bool createdWithPageMode(mode_t pageMode) noexcept {
    const mode_t wanted = pageMode & 07777;
    const auto mask = creationMask();
    return mask && (wanted & 07000) == 0 && (wanted & *mask) == 0;
}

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
        throw FileError(FileAction::backUp, copy, error);
    }
    int fd = fileops::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fileops::fsync(fd) != 0) {
        FileError failure = FileError::fromErrno(FileAction::backUp, copy);
        if (fd >= 0) {
            ::close(fd);
        }
        throw failure;
    }
    ::close(fd);
}

// Puts the page's current text under `backupTemp` without touching the page.
void prepareBackup(const std::filesystem::path& page, const std::filesystem::path& backupTemp) {
    if (fileops::link(page.c_str(), backupTemp.c_str()) == 0) {
        return;
    }
    if (errno == EEXIST) {
        // A left-over of an interrupted run.
        removeEntry(backupTemp);
        if (fileops::link(page.c_str(), backupTemp.c_str()) == 0) {
            return;
        }
    }
    if (!linkUnsupported(errno)) {
        throw FileError::fromErrno(FileAction::backUp, backupTemp);
    }
    copyPage(page, backupTemp);
}

void renameEntry(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fileops::rename(from.c_str(), to.c_str()) != 0) {
        throw FileError::fromErrno(FileAction::rename, to, FileErrorDetail::renamedFrom(from));
    }
}

void syncDescriptor(int fd, const std::filesystem::path& path) {
    if (fileops::fsync(fd) != 0) {
        throw FileError::fromErrno(FileAction::flush, path);
    }
}

// Whether page name + "~" already holds a backup (a regular file). A name taken by anything else
// (a folder, a link, a device) is refused: it is no backup, and nothing may be put in its place.
bool backupExists(const std::filesystem::path& backup) {
    struct stat status {};
    if (fileops::lstat(backup.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw FileError::fromErrno(FileAction::open, backup);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileAction::replacePage, backup, PageErrc::backupNameTaken);
    }
    return true;
}

// Gives the prepared backup its name. A backup of Quillbrook's that another run put there
// meanwhile is the older one and stays; ours is then dropped. Any other file there is not a
// backup to keep the page's first text: the swap is undone (see swapWithCopiedBackup).
void nameBackup(const std::filesystem::path& backupTemp, const std::filesystem::path& backup) {
    if (fileops::renameNoReplace(backupTemp.c_str(), backup.c_str()) == 0) {
        return;
    }
    if (errno == EEXIST) {
        requireOwnBackup(backup, FileAction::replacePage);
        discardTemporary(backupTemp);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        throw FileError::fromErrno(FileAction::rename, backup,
                                   FileErrorDetail::renamedFrom(backupTemp));
    }
    // A file system that cannot rename without replacing: the name was free a moment ago.
    renameEntry(backupTemp, backup);
}

// Another program may have written the page while its new text was made from what it held
// before; that newer text must not be swapped away.
void requireUnchanged(const std::filesystem::path& page, const PageState& read) {
    struct stat now {};
    if (fileops::stat(page.c_str(), &now) != 0) {
        throw FileError::fromErrno(FileAction::open, page);
    }
    if (!(pageStateOf(now) == read)) {
        throw FileError(FileAction::replacePage, page, PageErrc::changedWhileCleaned);
    }
}

// Renames the new text `temp` over the page once the page is found as it was read. When that
// fails, `madeForSwap` (a backup made for this swap, or nothing) is removed again.
void swapOver(const std::filesystem::path& page, const PageState& read,
              const std::filesystem::path& temp, const std::filesystem::path& madeForSwap) {
    try {
        requireUnchanged(page, read);
        renameEntry(temp, page);
    } catch (...) {
        if (!madeForSwap.empty()) {
            // Made through a hard link, the backup's mark is on the page's own file too.
            unmarkBackup(madeForSwap);
            discardTemporary(madeForSwap);
        }
        throw;
    }
}

// Whether syncfs reports a write-back failure of the file system (Linux 5.8 and later). Older
// systems flush but always answer success, so each file must then be flushed on its own to learn
// its fate.
bool syncfsReportsErrors() noexcept {
    static const bool reports = [] {
        struct utsname system {};
        int major = 0;
        int minor = 0;
        if (::uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2) {
            return false;
        }
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
}

// Gives the page's new file the page's owner and group where it was not created with them (made
// by root, or in a folder whose group its new files take). One that cannot be given them
// (PageErrc::ownerNotKept: the page belongs to another user, or to a group the process is not
// in) is refused rather than changing the page's owner or group.
void giveOwnerOf(int fd, const struct stat& page, const std::filesystem::path& temp) {
    struct stat made {};
    if (fileops::fstat(fd, &made) != 0) {
        throw FileError::fromErrno(FileAction::create, temp);
    }
    if ((made.st_uid == page.st_uid && made.st_gid == page.st_gid) ||
        fileops::fchown(fd, page.st_uid, page.st_gid) == 0) {
        return;
    }
    if (errno == EPERM) {
        throw FileError(FileAction::create, temp, PageErrc::ownerNotKept);
    }
    throw FileError::fromErrno(FileAction::create, temp);
}

// Removes a backup made for a swap that did not happen, with its mark (made through a hard link,
// the mark is on the page's own file too).
void discardBackup(const std::filesystem::path& backup) noexcept {
    unmarkBackup(backup);
    discardTemporary(backup);
}

// Marks the backup just made for this swap and swaps the new text in; the backup goes again
// when either fails.
void swapWithNewBackup(const std::filesystem::path& page, const PageState& read,
                       const std::filesystem::path& temp, const std::filesystem::path& backup) {
    try {
        markAsBackup(backup);
    } catch (...) {
        discardBackup(backup);
        throw;
    }
    swapOver(page, read, temp, backup);
}

// The next free page name + ".~N~": one more than the highest there.
std::filesystem::path nextNumberedBackup(const std::filesystem::path& page) {
    return numberedBackupPathFor(page, highestBackupNumber(page) + 1);
}

// A numbered backup takes its name with a rename that never replaces; a number another program
// took meanwhile is passed over.
void nameNumberedBackup(const std::filesystem::path& backupTemp,
                        const std::filesystem::path& page) {
    constexpr int kTries = 16;
    for (int tries = 1;; ++tries) {
        const auto backup = nextNumberedBackup(page);
        if (fileops::renameNoReplace(backupTemp.c_str(), backup.c_str()) == 0) {
            return;
        }
        if (errno == EEXIST && tries < kTries) {
            continue;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            throw FileError::fromErrno(FileAction::rename, backup,
                                       FileErrorDetail::renamedFrom(backupTemp));
        }
        // A file system that cannot rename without replacing: the name was free a moment ago.
        renameEntry(backupTemp, backup);
        return;
    }
}

// Where hard links cannot be made: the old text is copied under a temporary name, marked, and
// takes its backup name (`nameBackup`) only once the new page is in place; if it cannot, the old
// text goes back under the page's name (one rename) and the new page is not kept.
void swapWithCopiedBackup(const std::filesystem::path& page, const PageState& read,
                          const std::filesystem::path& temp,
                          const std::function<void(const std::filesystem::path&)>& nameBackup) {
    const auto backupTemp = backupTemporaryPathFor(page);
    try {
        prepareBackup(page, backupTemp);
        markAsBackup(backupTemp);
    } catch (...) {
        discardTemporary(backupTemp);
        throw;
    }
    swapOver(page, read, temp, backupTemp);
    try {
        nameBackup(backupTemp);
    } catch (...) {
        if (fileops::rename(backupTemp.c_str(), page.c_str()) != 0) {
            throw FileError::fromErrno(FileAction::putBackOldText, backupTemp);
        }
        unmarkBackup(page);
        throw;
    }
}

// Keeps the text just before this swap as the next page name + ".~N~".
void swapInNumbered(const std::filesystem::path& page, const PageState& read,
                    const std::filesystem::path& temp) {
    constexpr int kTries = 16;
    for (int tries = 1;; ++tries) {
        const auto backup = nextNumberedBackup(page);
        if (fileops::link(page.c_str(), backup.c_str()) == 0) {
            swapWithNewBackup(page, read, temp, backup);
            return;
        }
        if (errno == EEXIST && tries < kTries) {
            continue; // another program took that number meanwhile
        }
        if (!linkUnsupported(errno)) {
            throw FileError::fromErrno(FileAction::backUp, backup);
        }
        break;
    }
    swapWithCopiedBackup(page, read, temp, [&page](const std::filesystem::path& backupTemp) {
        nameNumberedBackup(backupTemp, page);
    });
}

} // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& page) {
    return besidePage(page, std::string(kTemporaryPrefix) + page.filename().string());
}

std::filesystem::path backupPathFor(const std::filesystem::path& page) {
    return besidePage(page, page.filename().string() + "~");
}

bool isTemporaryName(std::string_view name) noexcept {
    return name.starts_with(kTemporaryPrefix);
}

std::filesystem::path intermediatePathFor(const std::filesystem::path& page,
                                          const std::filesystem::path& folder) {
    static const std::string head =
        std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "_";
    return folder / helperName(head, page, "");
}

namespace {

// The process whose scratch file `name` is ("QB!__" + its number + "_" + a name), or 0.
pid_t scratchOwner(std::string_view name) noexcept {
    if (!name.starts_with(kTemporaryPrefix)) {
        return 0;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    const std::size_t underscore = name.find('_');
    if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == name.size() ||
        name.front() == '0') {
        return 0;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + underscore, pid);
    return error == std::errc{} && end == name.data() + underscore ? pid : 0;
}

bool processGone(pid_t pid) noexcept {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A page named like a scratch file ("12_notes.htm") has a temporary file and a temporary backup
// of the same pattern: while the page is there, they are its own.
bool mayBePagesOwn(const std::filesystem::path& folder, std::string_view name) {
    name.remove_prefix(kTemporaryPrefix.size());
    if (name.ends_with('~')) {
        name.remove_suffix(1);
    }
    struct stat status {};
    return ::lstat((folder / std::string(name)).c_str(), &status) == 0;
}

} // namespace

void removeStaleScratchFiles(const std::filesystem::path& folder) noexcept {
    try {
        std::error_code error;
        const auto where = folder.empty() ? std::filesystem::path(".") : folder;
        for (std::filesystem::directory_iterator entries(where, error), end;
             !error && entries != end; entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            const pid_t owner = scratchOwner(name);
            struct stat status {};
            if (owner <= 0 || owner == ::getpid() || !processGone(owner) ||
                ::lstat(entries->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
                mayBePagesOwn(where, name)) {
                continue;
            }
            ::unlink(entries->path().c_str());
        }
    } catch (...) {
        // Out of memory for a name: the files stay for another run.
    }
}

void createIntermediate(ByteWriter& out, const std::filesystem::path& intermediate) {
    createReplacingLeftOver(out, intermediate);
}

void requireReplaceableWith(const std::filesystem::path& page, const struct stat& status,
                            BackupMode backups) {
    requireReplaceable(page, status);
    if (backups == BackupMode::simple) {
        const auto backup = backupPathFor(page);
        if (backupExists(backup)) {
            requireOwnBackup(backup, FileAction::replacePage);
        }
    }
}

void requireSelectedReplaceable(const std::filesystem::path& selected, BackupMode backups) {
    const PageTarget target = resolvePage(selected);
    if (S_ISREG(target.status.st_mode)) {
        requireReplaceableWith(target.path, target.status, backups);
    }
}

void createTemporaryFor(ByteWriter& out, const std::filesystem::path& page,
                        const struct stat& pageStatus) {
    const auto temp = temporaryPathFor(page);
    const mode_t mode = pageStatus.st_mode & 07777;
    const bool modeSet = createdWithPageMode(mode);
    createReplacingLeftOver(out, temp, modeSet ? mode : 0600);
    out.flushInBackgroundEvery(kFlushStep);
    const int fd = out.descriptor();
    try {
        // The owner before the mode, since a change of owner drops the set-id bits.
        giveOwnerOf(fd, pageStatus, temp);
        if (!modeSet && fileops::fchmod(fd, mode) != 0) {
            throw FileError::fromErrno(FileAction::create, temp);
        }
    } catch (...) {
        out.abandon();
        discardTemporary(temp);
        throw;
    }
}

void discardTemporary(const std::filesystem::path& temp) noexcept {
    ::unlink(temp.c_str());
}

PendingReplacement::PendingReplacement(std::filesystem::path page, std::filesystem::path temp,
                                       int tempFd, const struct stat& pageStatus,
                                       BackupMode backups)
    : page_(std::move(page)), temp_(std::move(temp)), fd_(tempFd), read_(pageStateOf(pageStatus)),
      backups_(backups) {}

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : page_(std::move(other.page_)), temp_(std::move(other.temp_)), fd_(other.fd_),
      read_(other.read_), backups_(other.backups_), flushed_(other.flushed_) {
    other.fd_ = -1;
    other.temp_.clear();
}

PendingReplacement& PendingReplacement::operator=(PendingReplacement&& other) noexcept {
    if (this != &other) {
        closeDescriptor();
        page_ = std::move(other.page_);
        temp_ = std::move(other.temp_);
        fd_ = other.fd_;
        read_ = other.read_;
        backups_ = other.backups_;
        flushed_ = other.flushed_;
        other.fd_ = -1;
        other.temp_.clear();
    }
    return *this;
}

PendingReplacement::~PendingReplacement() {
    closeDescriptor();
}

void PendingReplacement::closeDescriptor() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void PendingReplacement::flush() {
    if (!flushed_) {
        syncDescriptor(fd_, temp_);
    }
}

void PendingReplacement::swapIn() {
    const int fd = std::exchange(fd_, -1);
    if (fileops::close(fd) != 0) {
        throw FileError::fromErrno(FileAction::close, temp_);
    }
    if (backups_ == BackupMode::numbered) {
        swapInNumbered(page_, read_, temp_);
        temp_.clear();
        return;
    }
    const auto backup = backupPathFor(page_);
    // The usual case, no backup yet: the old text is linked under the backup's name, which never
    // replaces anything there, and the new page is swapped in. Until then page and backup hold
    // the same text, which is what a backup holds before the page is first changed.
    if (fileops::link(page_.c_str(), backup.c_str()) == 0) {
        swapWithNewBackup(page_, read_, temp_, backup);
        temp_.clear();
        return;
    }
    if (errno != EEXIST && !linkUnsupported(errno)) {
        throw FileError::fromErrno(FileAction::backUp, backup);
    }
    if (backupExists(backup)) {
        // A backup of Quillbrook's holds the page as it was before it was first changed: it
        // stays, and only the page takes its new text. A file of another program's is no
        // backup of this page's text, and the page is not replaced.
        requireOwnBackup(backup, FileAction::replacePage);
        swapOver(page_, read_, temp_, {});
        temp_.clear();
        return;
    }
    // A file system without hard links.
    swapWithCopiedBackup(page_, read_, temp_, [&backup](const std::filesystem::path& backupTemp) {
        nameBackup(backupTemp, backup);
    });
    temp_.clear();
}

void PendingReplacement::discard() noexcept {
    closeDescriptor();
    if (!temp_.empty()) {
        discardTemporary(temp_);
        temp_.clear();
    }
}

void flushTogether(std::span<PendingReplacement> pending) noexcept {
    if (pending.size() < 2) {
        return;
    }
    // A new file lies in its page's folder, on the page's file system.
    std::map<dev_t, std::vector<PendingReplacement*>> byDevice;
    for (auto& p : pending) {
        byDevice[p.device()].push_back(&p);
    }
    for (auto& [device, files] : byDevice) {
        (void)device;
        // A flush that succeeds took every file of the group to the disk; one that fails leaves
        // each file to its own flush, which tells whose data was lost.
        if (flushFileSystemOf(files.front()->descriptor())) {
            for (auto* file : files) {
                file->flushed_ = true;
            }
        }
    }
}

void flushFolders(std::span<PendingReplacement> pending) {
    FoldersByDevice byDevice;
    for (auto& p : pending) {
        byDevice[p.device()].insert(p.page().parent_path());
    }
    flushFolders(byDevice);
}

void flushFolders(const FoldersByDevice& folders) {
    std::optional<FileError> failure;
    for (const auto& [device, ofDevice] : folders) {
        (void)device;
        // Several folders of one file system are flushed with it in one go; a flush that fails
        // is repeated folder by folder, which tells which folder it was.
        bool tried = ofDevice.size() < 2 || !syncfsReportsErrors();
        for (const auto& folder : ofDevice) {
            const auto name = folder.empty() ? std::filesystem::path(".") : folder;
            const int fd = fileops::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0 && !tried) {
                tried = true;
                if (fileops::syncfs(fd) == 0) {
                    ::close(fd);
                    break;
                }
            }
            if ((fd < 0 || fileops::fsync(fd) != 0) && !failure) {
                failure = FileError::fromErrno(FileAction::flushFolder, name);
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    if (failure) {
        throw *failure;
    }
}

bool flushFileSystemOf(int fd) noexcept {
    return fileops::syncfs(fd) == 0 && syncfsReportsErrors();
}

} // namespace qb
