/*
 * Checks a page by its status and its first bytes, and throws a FileError when it cannot be read
 * or must not be rewritten byte by byte.
 */
#include "cleaning/page_checks.h"

#include "cleaning/file_error.h"
#include "cleaning/text_reader.h"

#include <array>
#include <unistd.h>

namespace qb {

namespace {

constexpr const char* kCannotOpen = "Не удалось открыть файл";

} // namespace

struct stat statusOfPage(const std::filesystem::path& page) {
    struct stat st {};
    if (::stat(page.c_str(), &st) != 0) {
        throw FileError::fromErrno(page, kCannotOpen);
    }
    return st;
}

void requireRegularFile(const std::filesystem::path& page, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        throw FileError(page, kCannotOpen, PageErrc::notRegularFile);
    }
}

// pread takes its own offset, so the reader's position in the file does not move. A page shorter
// than four bytes gives a smaller count, which the tests below respect.
void refuseWideEncoding(const std::filesystem::path& page, const TextReader& in) {
    std::array<unsigned char, 4> head{};
    const ssize_t got = ::pread(in.descriptor(), head.data(), head.size(), 0);
    if (got < 0) {
        throw FileError::fromErrno(page, "Не удалось прочитать файл");
    }
    // Little-endian UTF-32 begins FF FE 00 00, so this test catches it too.
    const bool utf16 =
        got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
    const bool utf32be =
        got >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF;
    if (utf16 || utf32be) {
        throw FileError(page, "Страница не обработана", PageErrc::wideEncoding);
    }
}

} // namespace qb
