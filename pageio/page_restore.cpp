#include "pageio/page_restore.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_checks.h"
#include "pageio/page_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

// Opens `path` read-only and flushes it to the disk; throws FileError when either fails.
void flushToDisk(const std::filesystem::path& path, int extraFlags, FileAction action) {
    const int fd = fileops::open(path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        throw FileError::fromErrno(action, path);
    }
    if (fileops::fsync(fd) != 0) {
        const FileError error = FileError::fromErrno(action, path);
        ::close(fd);
        throw error;
    }
    ::close(fd);
}

// The page the selected entry stands for; an entry that is gone stands for itself.
std::filesystem::path pageFor(const std::filesystem::path& selected) {
    struct stat status {};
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

} // namespace

void restoreBackup(const std::filesystem::path& selected) {
    const std::filesystem::path page = pageFor(selected);
    const std::filesystem::path backup = backupPathFor(page);
    struct stat status {};
    if (::lstat(backup.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            throw FileError(FileAction::restorePage, page, PageErrc::noBackup);
        }
        throw FileError::fromErrno(FileAction::restorePage, backup);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileAction::restorePage, page, PageErrc::backupNameTaken);
    }
    flushToDisk(backup, 0, FileAction::restorePage);
    if (fileops::rename(backup.c_str(), page.c_str()) != 0) {
        throw FileError::fromErrno(FileAction::restorePage, page);
    }
    const std::filesystem::path folder = page.parent_path().empty() ? "." : page.parent_path();
    flushToDisk(folder, O_DIRECTORY, FileAction::flushFolder);
}

} // namespace qb
