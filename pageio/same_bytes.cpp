/*
 * Compares a file with bytes in memory or with another file, without loading a whole file. Sizes
 * are compared first where a path is given, then the contents go piece by piece through readAt(),
 * and the first difference ends the work. sameFiles() opens both files and leaves the bytes to
 * sameBytes(), which works on descriptors it neither opens nor closes.
 */
#include "pageio/same_bytes.h"

#include "pageio/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

// A descriptor opened for reading, closed however the comparison ends.
class ReadOnlyFile {
  public:
    // When this throws, the destructor does not run, so ::close never gets a negative descriptor.
    explicit ReadOnlyFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw FileError::fromErrno(FileAction::open, path);
        }
    }
    ~ReadOnlyFile() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int fd() const noexcept { return fd_; }
    std::uint64_t size(const std::filesystem::path& path) const {
        struct stat status {};
        // Asks the open descriptor, not the path, so the size belongs to the file that is then
        // read, even if the path is replaced meanwhile.
        if (::fstat(fd_, &status) != 0) {
            throw FileError::fromErrno(FileAction::read, path);
        }
        return static_cast<std::uint64_t>(status.st_size);
    }

  private:
    int fd_;
};

// Reads up to `size` bytes at `offset`; fewer only at the file's end.
std::size_t readAt(int fd, char* to, std::size_t size, std::uint64_t offset,
                   const std::filesystem::path& name) {
    std::size_t got = 0;
    // One pread may return less than asked, so the loop goes on from offset + got until the piece
    // is full or the file ends.
    while (got < size) {
        const ssize_t done = ::pread(fd, to + got, size - got, static_cast<off_t>(offset + got));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            throw FileError::fromErrno(FileAction::read, name);
        }
        if (done == 0) {
            break;
        }
        got += static_cast<std::size_t>(done);
    }
    return got;
}

} // namespace

bool fileHolds(const std::filesystem::path& page, std::string_view bytes) {
    const ReadOnlyFile file(page);
    // Two empty sides pass this test, skip the loop and count as equal.
    if (file.size(page) != bytes.size()) {
        return false;
    }
    const auto piece = std::make_unique<char[]>(kPiece);
    // For 150,000 bytes the offsets are 0, 65,536 and 131,072, and the last piece is 18,928 bytes.
    for (std::size_t offset = 0; offset < bytes.size(); offset += kPiece) {
        const std::size_t wanted = std::min(kPiece, bytes.size() - offset);
        // The count is tested before the bytes: after a short read the rest of the buffer is not
        // from this place in the file. A file that shrinks after the size test thus gives false.
        if (readAt(file.fd(), piece.get(), wanted, offset, page) != wanted ||
            std::memcmp(piece.get(), bytes.data() + offset, wanted) != 0) {
            return false;
        }
    }
    return true;
}

bool sameBytes(int a, const std::filesystem::path& aName, int b, const std::filesystem::path& bName,
               std::uint64_t size) {
    // One allocation holds both pieces, the second starting at kPiece.
    const auto pieces = std::make_unique<char[]>(2 * kPiece);
    char* const aPiece = pieces.get();
    char* const bPiece = pieces.get() + kPiece;
    for (std::uint64_t offset = 0; offset < size; offset += kPiece) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset));
        if (readAt(a, aPiece, wanted, offset, aName) != wanted ||
            readAt(b, bPiece, wanted, offset, bName) != wanted ||
            std::memcmp(aPiece, bPiece, wanted) != 0) {
            return false;
        }
    }
    return true;
}

bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Both files are opened before anything is compared, so one that cannot be opened throws even
    // when the sizes would differ.
    const ReadOnlyFile aFile(a);
    const ReadOnlyFile bFile(b);
    const std::uint64_t size = aFile.size(a);
    return size == bFile.size(b) && sameBytes(aFile.fd(), a, bFile.fd(), b, size);
}

} // namespace qb
