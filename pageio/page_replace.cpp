#include "pageio/page_replace.h"

#include "fileops/file_ops.h"
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"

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

// Gives the prepared backup its name. A backup that another program put there meanwhile is the
// older one and stays; ours is then dropped.
void nameBackup(const std::filesystem::path& backupTemp, const std::filesystem::path& backup) {
    if (fileops::renameNoReplace(backupTemp.c_str(), backup.c_str()) == 0) {
        return;
    }
    if (errno == EEXIST) {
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

void createTemporaryFor(ByteWriter& out, const std::filesystem::path& page,
                        const struct stat& pageStatus) {
    const auto temp = temporaryPathFor(page);
    const mode_t mode = pageStatus.st_mode & 07777;
    const bool modeSet = createdWithPageMode(mode);
    createReplacingLeftOver(out, temp, modeSet ? mode : 0600);
    out.flushInBackgroundEvery(kFlushStep);
    const int fd = out.descriptor();
    static const bool asRoot = ::geteuid() == 0;
    // Keep the page's owner when cleaning someone else's pages as root. Before the mode, since a
    // change of owner drops the set-user-id and set-group-id bits.
    if (asRoot && ::fchown(fd, pageStatus.st_uid, pageStatus.st_gid) != 0) {
        // Not fatal: the new page then belongs to root, as a page root creates does.
    }
    if (!modeSet && fileops::fchmod(fd, mode) != 0) {
        FileError failure = FileError::fromErrno(FileAction::create, temp);
        out.abandon();
        discardTemporary(temp);
        throw failure;
    }
}

void discardTemporary(const std::filesystem::path& temp) noexcept {
    ::unlink(temp.c_str());
}

PendingReplacement::PendingReplacement(std::filesystem::path page, std::filesystem::path temp,
                                       int tempFd, const struct stat& pageStatus)
    : page_(std::move(page)), temp_(std::move(temp)), fd_(tempFd), read_(pageStateOf(pageStatus)) {}

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : page_(std::move(other.page_)), temp_(std::move(other.temp_)), fd_(other.fd_),
      read_(other.read_), flushed_(other.flushed_) {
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
    const auto backup = backupPathFor(page_);
    // The usual case, no backup yet: the old text is linked under the backup's name, which never
    // replaces anything there, and the new page is swapped in. Until then page and backup hold
    // the same text, which is what a backup holds before the page is first changed.
    if (fileops::link(page_.c_str(), backup.c_str()) == 0) {
        swapOver(page_, read_, temp_, backup);
        temp_.clear();
        return;
    }
    if (errno != EEXIST && !linkUnsupported(errno)) {
        throw FileError::fromErrno(FileAction::backUp, backup);
    }
    if (backupExists(backup)) {
        // The backup holds the page as it was before it was first changed: it stays, and only
        // the page takes its new text.
        swapOver(page_, read_, temp_, {});
        temp_.clear();
        return;
    }
    // A file system without hard links: the old text is copied under a temporary name first
    // and takes the backup's name only once the new page is in place.
    const auto backupTemp = backupTemporaryPathFor(page_);
    try {
        prepareBackup(page_, backupTemp);
    } catch (...) {
        discardTemporary(backupTemp);
        throw;
    }
    swapOver(page_, read_, temp_, backupTemp);
    temp_.clear();
    try {
        nameBackup(backupTemp, backup);
    } catch (...) {
        // Without its backup the new page is not kept: the old text goes back under the page's
        // name (one rename).
        if (fileops::rename(backupTemp.c_str(), page_.c_str()) != 0) {
            throw FileError::fromErrno(FileAction::putBackOldText, backupTemp);
        }
        throw;
    }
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
