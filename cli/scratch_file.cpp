/*
 * Keeps a nameless temporary file, open for the object's whole life, that is refilled for each
 * page and compared with it. Since no name stays in the folder, the system frees the file once its
 * last descriptor is closed, even if the program dies. Comparison uses sizes first and contents
 * only when those are equal.
 */
#include "cli/scratch_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qb::cli {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A file opened without a name: O_TMPFILE where the file system has it, else a unique name
// removed at once.
int openUnnamed(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors can mean that the kernel or the file system lacks O_TMPFILE, so the named
    // way is tried. Any other error goes back to the caller, with errno still set for its message.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    std::string pattern = (folder / "quillbrook-preview-XXXXXX").string();
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(pattern.c_str());
    }
    return fd;
}

// Reads exactly `size` bytes at `offset`, or throws.
void readAt(int fd, char* to, std::size_t size, std::uint64_t offset,
            const std::filesystem::path& name) {
    // pread may return fewer bytes than asked for, so the loop moves on by what it got. It takes
    // its own offset and leaves the descriptor's position alone.
    while (size > 0) {
        const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throwErrno("cannot read " + name.string());
        }
        // End of file before `size` bytes means the file shrank after it was measured; without the
        // throw the loop would never end.
        if (got == 0) {
            throw std::runtime_error(name.string() + ": the file got shorter while it was read");
        }
        to += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

std::uint64_t sizeOf(int fd, const std::filesystem::path& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throwErrno("cannot read " + name.string());
    }
    return static_cast<std::uint64_t>(st.st_size);
}

} // namespace

ScratchFile::ScratchFile() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    fd_ = openUnnamed(folder);
    if (fd_ < 0) {
        throwErrno("cannot make a scratch file in " + folder.string());
    }
    // Serves only as a label in error messages; no file of this name is created.
    name_ = folder / "(scratch file)";
}

ScratchFile::~ScratchFile() {
    ::close(fd_);
}

void ScratchFile::clear() {
    // Truncating does not move the write position. Without the seek, the next page's text would
    // start at the old offset, after a gap of zero bytes.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        throwErrno("cannot empty " + name_.string());
    }
}

PageComparison ScratchFile::compareWith(const std::filesystem::path& page) {
    const int pageFd = ::open(page.c_str(), O_RDONLY | O_CLOEXEC);
    if (pageFd < 0) {
        throwErrno("cannot open " + page.string());
    }
    PageComparison comparison;
    try {
        comparison.bytesBefore = sizeOf(pageFd, page);
        comparison.bytesAfter = sizeOf(fd_, name_);
        // sameBytes runs only when the sizes are equal, so one size serves for both files.
        comparison.changed = comparison.bytesBefore != comparison.bytesAfter ||
                             !sameBytes(pageFd, comparison.bytesAfter, page);
    } catch (...) {
        ::close(pageFd);
        throw;
    }
    ::close(pageFd);
    return comparison;
}

bool ScratchFile::sameBytes(int pageFd, std::uint64_t size, const std::filesystem::path& page) {
    pageBytes_.resize(kPiece);
    newBytes_.resize(kPiece);
    // A size of 150000 is read as 65536, 65536 and 18928 bytes. For size 0 the loop does not run,
    // and two empty files count as equal.
    for (std::uint64_t offset = 0; offset < size; offset += kPiece) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset));
        readAt(pageFd, pageBytes_.data(), piece, offset, page);
        readAt(fd_, newBytes_.data(), piece, offset, name_);
        if (std::memcmp(pageBytes_.data(), newBytes_.data(), piece) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace qb::cli
