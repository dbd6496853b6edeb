/*
 * Reads a file through a fixed-size buffer, byte by byte or in runs. The reading functions here
 * call fill() first, which reads from the descriptor only once the buffered bytes are used up. An
 * end mark byte in the data counts as the end of the input, just as the real end does, and fill()
 * leaves it in place.
 */
#include "cleaning/text_reader.h"

#include "cleaning/byte_writer.h"
#include "cleaning/file_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qb {

// A read into an empty buffer would return zero bytes and look like the end of the file, so the
// buffer holds at least one.
TextReader::TextReader(std::size_t bufferSize) : buffer_(bufferSize == 0 ? 1 : bufferSize) {}

TextReader::~TextReader() { releaseDescriptor(); }

void TextReader::open(const std::filesystem::path& path) {
    releaseDescriptor();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileError::fromErrno(path, "Не удалось открыть файл");
    }
    attach(fd, path);
    // Set after attach(), which marks every descriptor as the caller's to close.
    ownsFd_ = true;
}

void TextReader::attach(int fd, const std::filesystem::path& name) {
    releaseDescriptor();
    fd_ = fd;
    ownsFd_ = false;
    path_ = name;
    pos_ = len_ = 0;
    exhausted_ = false;
}

void TextReader::close() {
    int fd = fd_;
    bool owned = ownsFd_;
    // Cleared before the system call: if closing fails and throws, the destructor does not close
    // the same number again.
    fd_ = -1;
    ownsFd_ = false;
    if (owned && ::close(fd) != 0) {
        throw FileError::fromErrno(path_, "Не удалось закрыть файл");
    }
}

void TextReader::releaseDescriptor() noexcept {
    if (fd_ >= 0 && ownsFd_) {
        ::close(fd_);
    }
    fd_ = -1;
    ownsFd_ = false;
}

bool TextReader::fill() {
    if (pos_ < len_) {
        return buffer_[pos_] != kEndMark;
    }
    if (exhausted_ || fd_ < 0) {
        return false;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::fromErrno(path_, "Не удалось прочитать файл");
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
        if (got == 0) {
            // Remembered so that later calls do not read again, which on a terminal could wait for
            // more input.
            exhausted_ = true;
            return false;
        }
        return buffer_[0] != kEndMark;
    }
}

char TextReader::readCharSlow() {
    if (!fill()) {
        return kEndMark;
    }
    return buffer_[pos_++];
}

bool TextReader::atEnd() { return !fill(); }

bool TextReader::skipBlanks() {
    for (;;) {
        if (!fill()) {
            return true;
        }
        // Compared unsigned, so bytes from 128 up, as in UTF-8 letters, count as text and not as
        // blanks.
        if (static_cast<unsigned char>(buffer_[pos_]) > 32) {
            return false;
        }
        ++pos_;
    }
}

char TextReader::copyUntil(ByteWriter& out, char stop) {
    for (;;) {
        if (!fill()) {
            return kEndMark;
        }
        const char* begin = buffer_.data() + pos_;
        const std::size_t available = len_ - pos_;
        std::size_t run = 0;
        while (run < available && begin[run] != stop && begin[run] != kEndMark) {
            ++run;
        }
        out.writeBytes(std::string_view(begin, run));
        pos_ += run;
        // The stop character is taken but not written. A run that ended at the buffer's end or at
        // an end mark goes round again, where fill() reads on or reports the end.
        if (run < available && begin[run] == stop) {
            ++pos_;
            return stop;
        }
    }
}

} // namespace qb
