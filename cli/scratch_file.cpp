/*
 * Keeps bytes in a temporary file without a name, compares them with a page and copies them out.
 * The constructor opens the file and the destructor closes it, which gives its space back. One
 * object can serve page after page, provided clear() comes before each new content.
 */
#include "cli/scratch_file.h"

#include "pageio/byte_writer.h"
#include "pageio/same_bytes.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qb::cli {

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A file opened without a name: O_TMPFILE where the file system has it, else a unique name
// removed at once.
int openUnnamed(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only these errors lead to the fallback, as they can mean that O_TMPFILE is not supported
    // here. Others, such as ENOENT, go back to the caller in errno.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    std::string pattern = (folder / "quillbrook-preview-XXXXXX").string();
    // mkostemp() writes the chosen name over the X's, so pattern then holds the name to remove.
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(pattern.c_str());
    }
    return fd;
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
    name_ = folder / "(scratch file)";
}

ScratchFile::~ScratchFile() {
    ::close(fd_);
}

void ScratchFile::clear() {
    // Truncating does not move the file offset: after 500 bytes, a write without the seek would
    // leave 500 zero bytes in front.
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
        // The contents are read only when the sizes are equal.
        comparison.changed = comparison.bytesBefore != comparison.bytesAfter ||
                             !sameBytes(pageFd, page, fd_, name_, comparison.bytesAfter);
    } catch (...) {
        ::close(pageFd);
        throw;
    }
    ::close(pageFd);
    return comparison;
}

void ScratchFile::copyTo(ByteWriter& out) {
    std::array<char, 64 * 1024> piece{};
    for (off_t at = 0;;) {
        // pread() leaves the file offset alone. 100000 bytes can come as 65536, then 34464, then
        // 0, which ends the loop; a shorter read only adds a round.
        const ssize_t got = ::pread(fd_, piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throwErrno("cannot read " + name_.string());
        }
        if (got == 0) {
            return;
        }
        out.writeBytes(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        at += got;
    }
}

} // namespace qb::cli
