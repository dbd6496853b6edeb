/*
 * Loads a page into one string, choosing the way by its first bytes. readPageText opens the file
 * and looks at its head, then either decodes it through decodedText or takes the bytes with
 * readAll and has their beginning checked by requireText. Both use the same open descriptor, which
 * closes when readPageText returns or throws.
 */
#include "linkcheck/page_text.h"

#include "pageio/file_error.h"
#include "pageio/page_checks.h"
#include "pageio/text_sniff.h"
#include "pageio/wide_decoder.h"
#include "pageio/wide_encoding.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

class Descriptor {
  public:
    explicit Descriptor(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            // The destructor does not run when the constructor throws, so close never gets a
            // negative descriptor.
            throw FileError::fromErrno(FileAction::open, path);
        }
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return fd_; }

  private:
    int fd_;
};

// The bytes of the descriptor, `expected` of them unless the file has changed since.
std::string readAll(int fd, const std::filesystem::path& path, std::size_t expected) {
    std::string text;
    for (;;) {
        const std::size_t had = text.size();
        // Asks for one byte more than is still expected, but at least 16 KiB, so the buffer is
        // never empty and a read of 0 means the end. With 100000 expected, the first request is
        // 100001 bytes and the next 16384.
        text.resize(had + std::max<std::size_t>(expected + 1 - std::min(expected, had), 16 * 1024));
        const ssize_t got = ::read(fd, text.data() + had, text.size() - had);
        if (got < 0 && errno == EINTR) {
            // Takes off the unfilled room before trying again, or its zero bytes would count as
            // text.
            text.resize(had);
            continue;
        }
        if (got < 0) {
            throw FileError::fromErrno(FileAction::read, path);
        }
        text.resize(had + static_cast<std::size_t>(got));
        if (got == 0) {
            return text;
        }
    }
}

std::string decodedText(WideEncoding encoding, int fd, const std::filesystem::path& path) {
    WideDecoder decoder(encoding, fd, path);
    std::string text;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + 64 * 1024);
        const std::size_t got = decoder.read(text.data() + had, text.size() - had);
        text.resize(had + got);
        if (got == 0) {
            return text;
        }
    }
}

} // namespace

std::string readPageText(const std::filesystem::path& page) {
    const Descriptor fd(page);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw FileError::fromErrno(FileAction::open, page);
    }
    char head[4] = {};
    // pread leaves the file position at 0, so the reading below still starts with the first byte.
    const ssize_t got = ::pread(fd.get(), head, sizeof head, 0);
    if (got < 0) {
        throw FileError::fromErrno(FileAction::read, page);
    }
    // Only the bytes read are passed on: a file of just FF FE, padded with the zeros of head,
    // would look like the UTF-32 mark FF FE 00 00.
    const WideEncoding encoding =
        encodingByMark(std::string_view(head, static_cast<std::size_t>(got)));
    if (encoding != WideEncoding::none) {
        return decodedText(encoding, fd.get(), page);
    }
    std::string text = readAll(fd.get(), page, static_cast<std::size_t>(status.st_size));
    requireText(page, std::string_view(text).substr(0, kTextSniffLength));
    return text;
}

} // namespace qb
