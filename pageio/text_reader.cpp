/*
 * Feeds a page's bytes through one buffer to methods that read, skip, copy or match them. Unread
 * bytes lie between pos_ and limit_; when they run out, fill() starts the buffer afresh, while
 * ensureReadable() keeps them and adds more behind. Both go through readMore(), which also looks
 * for the end mark, and readInto(), which picks the source: decoder, bytes looked at ahead, or
 * descriptor. Each way of opening first releases the page before, and once exhausted_ is set
 * nothing more is read into the buffer.
 */
#include "pageio/text_reader.h"

#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/tokenizer_blank.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

// The buffer needs at least one byte: a read with no room returns 0, which readMore() would take
// for the end of the input.
TextReader::TextReader(std::size_t bufferSize)
    : bufferSize_(bufferSize == 0 ? 1 : bufferSize), buffer_(bufferSize_) {}

TextReader::~TextReader() {
    releaseDescriptor();
}

void TextReader::open(const std::filesystem::path& path, std::uint64_t expectedSize) {
    releaseDescriptor();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileError::fromErrno(FileAction::open, path);
    }
    attach(fd, path);
    // Set after attach(), which marks the descriptor as the caller's and clears size_.
    ownsFd_ = true;
    struct stat status {};
    // A size given by the caller wins and saves the fstat. If fstat fails the size is just 0;
    // opening still succeeds.
    size_ = expectedSize != UINT64_MAX  ? expectedSize
            : ::fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size)
                                        : 0;
    // Pages are read once from start to end.
    if (expectedSize > buffer_.size()) {
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

std::vector<char> TextReader::openBytes(std::vector<char> bytes,
                                        const std::filesystem::path& name) {
    releaseDescriptor();
    path_ = name;
    taken_ = bytes.size();
    size_ = bytes.size();
    // Kept from before the padding below, so the added byte is neither searched for an end mark
    // nor readable.
    const std::size_t size = bytes.size();
    if (bytes.empty()) {
        bytes.resize(1); // the buffer is never empty
    }
    buffer_.swap(bytes);
    pos_ = 0;
    // An end mark may only end the input, and is not read.
    const void* mark = std::memchr(buffer_.data(), kEndMark, size);
    limit_ = size;
    exhausted_ = true;
    if (mark != nullptr) {
        limit_ = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.data());
        // With the three bytes "ab" and an end mark, limit_ is 2 and 2 + 1 == 3, so the mark is
        // accepted and two bytes are readable. No descriptor is open here, so the position alone
        // decides.
        acceptEndMark(limit_, size, 0);
    }
    return bytes;
}

void TextReader::attach(int fd, const std::filesystem::path& name) {
    releaseDescriptor();
    // openBytes() may have left a buffer as small as one byte. A larger one is kept.
    if (buffer_.size() < bufferSize_) {
        buffer_.resize(bufferSize_);
    }
    fd_ = fd;
    ownsFd_ = false;
    path_ = name;
    pos_ = limit_ = 0;
    exhausted_ = false;
    taken_ = 0;
    size_ = 0;
}

void TextReader::decodeAs(WideEncoding encoding) {
    if (encoding != WideEncoding::none) {
        // The decoder takes the bytes looked at ahead as the first ones of the page.
        taken_ -= ahead_.size();
        decoder_ = std::make_unique<WideDecoder>(encoding, fd_, path_, ahead_);
        ahead_.clear();
    }
}

std::string_view TextReader::lookAhead(std::size_t count) {
    // Asks for no more than is still missing, so nothing beyond `count` is taken from the stream.
    // The returned view points into ahead_ and does not outlast a change to it.
    while (ahead_.size() < count) {
        char bytes[64];
        const ssize_t got = ::read(fd_, bytes, std::min(sizeof bytes, count - ahead_.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::fromErrno(FileAction::read, path_);
        }
        if (got == 0) {
            break;
        }
        ahead_.append(bytes, static_cast<std::size_t>(got));
        taken_ += static_cast<std::size_t>(got);
    }
    return std::string_view(ahead_).substr(0, count);
}

std::uint64_t TextReader::bytesTaken() const noexcept {
    return taken_ + (decoder_ != nullptr ? decoder_->bytesTaken() : 0);
}

void TextReader::dropDecoder() noexcept {
    // The decoder's count is added to taken_ before the decoder goes, so bytesTaken() gives the
    // same number after close().
    if (decoder_ != nullptr) {
        taken_ += decoder_->bytesTaken();
        decoder_.reset();
    }
    ahead_.clear();
}

void TextReader::close() {
    dropDecoder();
    int fd = fd_;
    bool owned = ownsFd_;
    // The members are reset before ::close, so if that fails and throws, the reader already counts
    // as closed and the destructor does not close the descriptor again.
    fd_ = -1;
    ownsFd_ = false;
    if (owned && ::close(fd) != 0) {
        throw FileError::fromErrno(FileAction::close, path_);
    }
}

void TextReader::releaseDescriptor() noexcept {
    dropDecoder();
    if (fd_ >= 0 && ownsFd_) {
        ::close(fd_);
    }
    fd_ = -1;
    ownsFd_ = false;
}

bool TextReader::fill() {
    if (pos_ < limit_) {
        return true;
    }
    pos_ = limit_ = 0;
    // readMore() also returns true when the first fresh byte is an accepted end mark. It then adds
    // nothing to limit_, so the second test is what reports the end.
    return readMore() && pos_ < limit_;
}

bool TextReader::readMore() {
    if (exhausted_ || fd_ < 0) {
        return false;
    }
    for (;;) {
        // Worked out before readInto() changes either value. After a lookAhead() of 4 bytes,
        // taken_ and ahead_.size() are both 4, so the first fresh byte is at offset 0.
        const std::uint64_t freshStart = taken_ - ahead_.size(); // of a page read as it stands
        const ssize_t got = readInto(buffer_.data() + limit_, buffer_.size() - limit_);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::fromErrno(FileAction::read, path_);
        }
        if (got == 0) {
            exhausted_ = true;
            return false;
        }
        const char* fresh = buffer_.data() + limit_;
        const auto count = static_cast<std::size_t>(got);
        // An end mark may only end the input, and is not read.
        if (const void* mark = std::memchr(fresh, kEndMark, count); mark != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(mark) - fresh);
            // Set before the check, which may throw, so that no later call reads past a refused
            // mark.
            exhausted_ = true;
            acceptEndMark(at, count, freshStart);
            limit_ += at;
            return true;
        }
        limit_ += count;
        return true;
    }
}

void TextReader::acceptEndMark(std::size_t at, std::size_t count, std::uint64_t freshStart) {
    // A wide page's decoder has already refused a U+001A that other text follows.
    if (decoder_ != nullptr) {
        return;
    }
    // A mark at 9 in a read of 10 bytes is last in that read (9 + 1 == 10), but only a further
    // read that returns 0 shows that the input ends there too. If that read does get a byte,
    // losing it does not matter, since the page is refused.
    bool last = at + 1 == count;
    if (last && fd_ >= 0) {
        // The input may go on past what one read took.
        char after = 0;
        ssize_t got = 0;
        do {
            got = readInto(&after, 1);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw FileError::fromErrno(FileAction::read, path_);
        }
        last = got == 0;
    }
    if (!last) {
        throw FileError(FileAction::read, path_, PageErrc::endMarkInside,
                        FileErrorDetail::at(WideEncoding::none, freshStart + at));
    }
}

bool TextReader::ensureReadable(std::size_t count) {
    while (limit_ - pos_ < count) {
        if (exhausted_) {
            return false;
        }
        // Move what is left to the front, and grow the buffer if it cannot hold `count` bytes.
        std::memmove(buffer_.data(), buffer_.data() + pos_, limit_ - pos_);
        // Positions count from the new front from here on: with pos_ 100 and limit_ 103, three
        // bytes stay readable at 0 to 2. Views taken earlier now show other bytes. Since limit_ is
        // below `count`, the buffer has room for at least one byte more.
        limit_ -= pos_;
        pos_ = 0;
        if (buffer_.size() < count) {
            buffer_.resize(count);
        }
        readMore();
    }
    return true;
}

ssize_t TextReader::readInto(char* to, std::size_t room) {
    if (decoder_ != nullptr) {
        return static_cast<ssize_t>(decoder_->read(to, room));
    }
    // These bytes are not added to taken_, because lookAhead() has counted them. The result may be
    // shorter than `room` although more input follows, so callers must not take a short read for
    // the end.
    if (!ahead_.empty()) {
        const std::size_t count = std::min(room, ahead_.size());
        std::memcpy(to, ahead_.data(), count);
        ahead_.erase(0, count);
        return static_cast<ssize_t>(count);
    }
    const ssize_t got = ::read(fd_, to, room);
    if (got > 0) {
        taken_ += static_cast<std::size_t>(got);
    }
    return got;
}

char TextReader::readCharSlow() {
    if (!fill()) {
        return kEndMark;
    }
    return buffer_[pos_++];
}

bool TextReader::skipBlanks() {
    for (;;) {
        if (!fill()) {
            return true;
        }
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // skipped as blanks: 0xC3 is 195 here, not -61.
        if (static_cast<unsigned char>(buffer_[pos_]) > 32) {
            return false;
        }
        ++pos_;
    }
}

char TextReader::readName(std::string& name) {
    std::size_t skipFirst = 1; // the name's first byte is taken even when it would end a name
    for (;;) {
        if (!fill()) {
            return kEndMark;
        }
        const char* begin = buffer_.data() + pos_;
        const std::size_t available = limit_ - pos_;
        // fill() has made at least one byte available, so the first byte is always taken in the
        // first pass. For "br>" the name gets "br" and ">" is returned.
        std::size_t run = std::min(skipFirst, available);
        skipFirst = 0;
        while (run < available && begin[run] != '>' && !isTokenizerBlank(begin[run])) {
            ++run;
        }
        name.append(begin, run);
        pos_ += run;
        // A run that reaches the end of the buffer may be only part of the name, so the loop
        // refills and appends the rest.
        if (run < available) {
            return buffer_[pos_++];
        }
    }
}

bool TextReader::copyUntilMarker(ByteWriter& out, std::string_view marker,
                                 std::string_view markerUpper) {
    for (;;) {
        if (copyUntil(out, marker.front()) == kEndMark) {
            return false;
        }
        // The marker's first byte has just been read; look at it again with what follows.
        unreadLast();
        // Too few bytes left means no marker fits here, yet the loop goes on so that the rest of
        // the input is still written.
        if (ensureReadable(marker.size())) {
            const std::string_view ahead(buffer_.data() + pos_, marker.size());
            if (ahead == marker || ahead == markerUpper) {
                pos_ += marker.size();
                return true;
            }
        }
        // Only one byte is given up, as a marker may start at the next. For "-->" in "a--->", "a"
        // and the first "-" are written, then the marker matches.
        out.writeByte(buffer_[pos_++]);
    }
}

std::optional<std::size_t>
TextReader::copyUntilAnyMarker(ByteWriter& out, std::span<const std::string_view> markers) {
    for (;;) {
        // Needs at least one marker, and a first one that is not empty.
        if (copyUntil(out, markers.front().front()) == kEndMark) {
            return std::nullopt;
        }
        unreadLast();
        // The first match wins, so a marker that begins with another must stand before it: after
        // "ab", "abc" would never be found. One too long for the remaining input is passed over
        // and shorter ones are still tried.
        for (std::size_t index = 0; index < markers.size(); ++index) {
            const std::string_view marker = markers[index];
            if (ensureReadable(marker.size()) &&
                std::string_view(buffer_.data() + pos_, marker.size()) == marker) {
                pos_ += marker.size();
                return index;
            }
        }
        out.writeByte(buffer_[pos_++]);
    }
}

bool TextReader::comesNext(std::string_view lower) {
    if (!ensureReadable(lower.size())) {
        return false;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = buffer_[pos_ + i];
        // Only the input is folded, and only A to Z, so `lower` must already be in lower case.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

bool TextReader::comesNextAsName(std::string_view lower) {
    if (!comesNext(lower)) {
        return false;
    }
    // The input ends right after the name, which counts as the end of the name.
    if (!ensureReadable(lower.size() + 1)) {
        return true;
    }
    // Read through pos_ after the call above, which may have moved the bytes. For "script", the
    // input "scripts" fails on its "s" and "script>" passes.
    const char after = buffer_[pos_ + lower.size()];
    return isTokenizerBlank(after) || after == '/' || after == '>';
}

char TextReader::skipUntil(char stop) {
    for (;;) {
        if (!fill()) {
            return kEndMark;
        }
        const char* begin = buffer_.data() + pos_;
        const void* found = std::memchr(begin, stop, limit_ - pos_);
        if (found == nullptr) {
            // Marks the whole buffer as read, so that fill() fetches new bytes instead of
            // returning at once.
            pos_ = limit_;
            continue;
        }
        pos_ += static_cast<std::size_t>(static_cast<const char*>(found) - begin) + 1;
        return stop;
    }
}

char TextReader::copyUntilSlow(ByteWriter& out, char stop) {
    for (;;) {
        // copyUntil() has written nothing when it comes here, so the first pass still finds its
        // buffered bytes and writes them before any refill.
        if (!fill()) {
            return kEndMark;
        }
        const char* begin = buffer_.data() + pos_;
        const std::size_t available = limit_ - pos_;
        const void* found = std::memchr(begin, stop, available);
        if (found == nullptr) {
            out.writeBytes(std::string_view(begin, available));
            pos_ = limit_;
            continue;
        }
        const auto run = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        out.writeBytes(std::string_view(begin, run));
        // Steps over the stop byte as well, which is returned but not written.
        pos_ += run + 1;
        return stop;
    }
}

} // namespace qb
