/*
 * Settles which file a selected entry stands for, whether it may be rewritten as text and in which
 * encoding. resolvePage yields a path with its status, which requireRegularFile can then judge and
 * pageStateOf can reduce to the fields that reveal a change. The encoding functions look at the
 * first bytes without consuming them, through the descriptor for a page and through the reader's
 * look-ahead for a stream. Refusals are thrown as FileError.
 */
#include "pageio/page_checks.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"
#include "pageio/text_sniff.h"

#include <array>
#include <optional>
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
    // The path is fully resolved by now, so this status is that of the page itself, not of the
    // link.
    target.status = statusOf(target.path, fileops::stat);
    if (!S_ISREG(target.status.st_mode)) {
        throw FileError(FileAction::followLink, link, PageErrc::notRegularFile);
    }
    return target;
}

// The page's first bytes, up to `count` of them.
template <std::size_t count>
std::string_view headOf(const std::filesystem::path& page, const TextReader& in,
                        std::array<char, count>& head) {
    // Reading at offset 0 with pread leaves the descriptor's file position where it was, so the
    // rewrite still starts at the page's first byte. An empty page gives an empty view.
    const ssize_t got = fileops::pread(in.descriptor(), head.data(), head.size(), 0);
    if (got < 0) {
        throw FileError::fromErrno(FileAction::read, page);
    }
    return {head.data(), static_cast<std::size_t>(got)};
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
    // Four bytes hold the longest mark, that of UTF-32.
    std::array<char, 4> head{};
    return encodingByMark(headOf(page, in, head));
}

WideEncoding textPageEncoding(const std::filesystem::path& page, const TextReader& in) {
    std::array<char, kTextSniffLength> head{};
    const std::string_view bytes = headOf(page, in, head);
    requireText(page, bytes);
    return encodingByMark(bytes);
}

WideEncoding streamEncoding(TextReader& in) {
    const std::string_view head = in.lookAhead(kTextSniffLength);
    requireText(in.path(), head);
    return encodingByMark(head);
}

void requireText(const std::filesystem::path& page, std::string_view head) {
    // The mark is asked first: plain ASCII in UTF-16 has a zero in every second byte, which could
    // pass for binary data.
    if (encodingByMark(head) != WideEncoding::none) {
        return;
    }
    if (const std::optional<BinarySign> sign = binarySign(head)) {
        throw FileError(FileAction::read, page, PageErrc::notText,
                        FileErrorDetail::notText(sign->format, sign->position));
    }
}

PageState pageStateOf(const struct stat& status) noexcept {
    // Filled by position, so the order must stay that of PageState's fields.
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec};
}

} // namespace qb
