#include "pageio/page_checks.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"

#include <array>
#include <string_view>
#include <unistd.h>

namespace qb {

namespace {

struct stat statusOf(const std::filesystem::path& path, int (*look)(const char*, struct stat*)) {
    struct stat st {};
    if (look(path.c_str(), &st) != 0) {
        throw FileError::fromErrno(FileAction::open, path);
    }
    return st;
}

// The page a selected link names, in its own folder.
PageTarget linkedPage(const std::filesystem::path& link) {
    std::error_code error;
    PageTarget target{std::filesystem::canonical(link, error), {}};
    if (error) {
        throw FileError(FileAction::followLink, link, error);
    }
    target.status = statusOf(target.path, fileops::stat);
    if (!S_ISREG(target.status.st_mode)) {
        throw FileError(FileAction::followLink, link, PageErrc::notRegularFile);
    }
    return target;
}

} // namespace

PageTarget resolvePage(const std::filesystem::path& selected) {
    const struct stat st = statusOf(selected, fileops::lstat);
    if (S_ISLNK(st.st_mode)) {
        return linkedPage(selected);
    }
    return {selected, st};
}

bool isBackupName(const std::filesystem::path& selected) {
    return selected.filename().native().ends_with('~');
}

void requireNotBackup(const std::filesystem::path& selected) {
    if (isBackupName(selected)) {
        throw FileError(FileAction::open, selected, PageErrc::backupSelected);
    }
}

void requireRegularFile(const std::filesystem::path& page, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileAction::open, page, PageErrc::notRegularFile);
    }
}

WideEncoding pageEncoding(const std::filesystem::path& page, const TextReader& in) {
    std::array<char, 4> head{};
    const ssize_t got = fileops::pread(in.descriptor(), head.data(), head.size(), 0);
    if (got < 0) {
        throw FileError::fromErrno(FileAction::read, page);
    }
    return encodingByMark(std::string_view(head.data(), static_cast<std::size_t>(got)));
}

WideEncoding streamEncoding(TextReader& in) {
    constexpr std::size_t kLongestMark = 4;
    return encodingByMark(in.lookAhead(kLongestMark));
}

PageState pageStateOf(const struct stat& status) noexcept {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec};
}

} // namespace qb
