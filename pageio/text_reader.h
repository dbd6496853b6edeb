#pragma once

#include "pageio/byte_writer.h"
#include "pageio/wide_decoder.h"
#include "pageio/wide_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qb {

// The end mark: readChar returns it once the input is exhausted. A byte of this value may end a
// page (old editors wrote one after the text), and is then not read; anywhere else it is not
// text (a binary file, a damaged page), and reading the page is refused with a FileError
// (PageErrc::endMarkInside) rather than cutting the page there.
inline constexpr char kEndMark = '\x1a';

// A page read one byte at a time, exactly as the bytes stand in the file (no line-break
// translation, no code-page conversion), or for a UTF-16 or UTF-32 page (decodeAs) as its text
// stands in UTF-8 without the byte-order mark. Reads go through an internal buffer.
class TextReader {
  public:
    static constexpr std::size_t kDefaultBufferSize = 128 * 1024;

    explicit TextReader(std::size_t bufferSize = kDefaultBufferSize);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens a file. `expectedSize`, when known, spares a small file the read-ahead hint, which
    // cannot help a file that one read takes whole.
    void open(const std::filesystem::path& path, std::uint64_t expectedSize = UINT64_MAX);
    // Reads bytes held in memory (a text just made and read back at once); `name` stands for
    // them in errors. Returns the buffer the reader held before, for reuse.
    std::vector<char> openBytes(std::vector<char> bytes, const std::filesystem::path& name);
    // Reads from a descriptor the caller owns (standard input, an already opened page).
    void attach(int fd, const std::filesystem::path& name);
    void close();
    // Reads the open file, which starts with the mark of `encoding`, as UTF-8 from its start;
    // nothing changes for WideEncoding::none. Holds until the reader is closed or opened again.
    void decodeAs(WideEncoding encoding);
    // Reads up to `count` bytes of an attached descriptor ahead without taking them: they are
    // still the first bytes read (and decoded, after decodeAs). Fewer only where the input ends.
    // For a stream that cannot be read twice (standard input, a pipe), whose mark pread cannot
    // look at; call it before anything is read.
    std::string_view lookAhead(std::size_t count);
    // How many bytes have been taken from the file or descriptor since it was opened or attached
    // (those of a wide page as they stand, before decoding); still known after close.
    std::uint64_t bytesTaken() const noexcept;
    // How many of them have been read (for a wide page about as many: the bytes still buffered
    // are decoded text). For a gauge that follows the page.
    std::uint64_t bytesRead() const noexcept {
        const std::uint64_t buffered = limit_ - pos_;
        const std::uint64_t taken = bytesTaken();
        return taken > buffered ? taken - buffered : 0;
    }
    // The size of the open file when it was opened, or of the bytes read by openBytes; 0 for an
    // attached descriptor.
    std::uint64_t size() const noexcept { return size_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    const std::filesystem::path& path() const noexcept { return path_; }
    int descriptor() const noexcept { return fd_; }

    // The next byte, or kEndMark at the end of the input (the position then stays put).
    char readChar() {
        if (pos_ < limit_) {
            return buffer_[pos_++];
        }
        return readCharSlow();
    }

    // True when no byte is left or the next one is the end mark; does not move.
    bool atEnd() { return pos_ >= limit_ && !fill(); }

    // The bytes already in the buffer and not yet read: possibly empty, never holding the end
    // mark. Hot paths look ahead here and fall back to reading byte by byte when what they need
    // is not all there.
    std::string_view buffered() const noexcept {
        return std::string_view(buffer_.data() + pos_, limit_ - pos_);
    }
    // Reads `count` bytes of buffered() without looking at them again.
    void consume(std::size_t count) noexcept { pos_ += count; }
    // Makes `count` bytes readable in the buffer, growing it as needed, and returns buffered():
    // fewer bytes only where the input ends. Views of buffered bytes taken before are no longer
    // valid.
    std::string_view readable(std::size_t count) {
        ensureReadable(count);
        return buffered();
    }

    // Consumes bytes of value 32 or less. True when the end of the input was met; otherwise the
    // first byte above 32 stays unread.
    bool skipBlanks();

    // Reads bytes and writes each to `out` until `stop` is read (not written) or the input
    // ends. Returns `stop` or kEndMark. The same as a loop of readChar and writeByte.
    char copyUntil(ByteWriter& out, char stop) {
        // Nearly always the stop byte is already buffered: one search and one copy.
        const char* begin = buffer_.data() + pos_;
        const void* found = std::memchr(begin, stop, limit_ - pos_);
        if (found != nullptr) {
            const auto run = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
            out.writeBytes(std::string_view(begin, run));
            pos_ += run + 1;
            return stop;
        }
        return copyUntilSlow(out, stop);
    }

    // Reads a tag's name and appends it to `name`: the next byte, whatever it is, then bytes up to
    // a blank (space, tab, LF, FF, CR) or ">", which is read and returned but not appended, or to
    // the end of the input (kEndMark). Call only when the input is not at its end.
    char readName(std::string& name);
    // Reads bytes without keeping them until `stop` has been read (returned) or the input ends
    // (kEndMark).
    char skipUntil(char stop);

    // Copies bytes to `out` until `marker` or `markerUpper` (same length, same first byte) is
    // read: the marker is consumed and not written, and the result is true. At the end of the
    // input everything read has been written and the result is false. This is what a loop of
    // copyUntilToken with the marker's length and first byte does, since every first byte starts
    // a new window and a marker is therefore always returned whole.
    bool copyUntilMarker(ByteWriter& out, std::string_view marker, std::string_view markerUpper);
    // The same for several markers that all start with the same byte, of any lengths: at each
    // place they are compared in the order given. Returns the index of the marker read, or
    // std::nullopt at the end of the input.
    std::optional<std::size_t> copyUntilAnyMarker(ByteWriter& out,
                                                  std::span<const std::string_view> markers);

    // Whether the next bytes are `lower`, ASCII letters of either case alike; reads nothing. May
    // move the buffered bytes, so views of them taken before are no longer valid.
    bool comesNext(std::string_view lower);
    // Whether the next bytes are the tag name `lower` as a browser ends a name: `lower` in either
    // letter case, then a blank (space, tab, LF, FF, CR), "/", ">" or the end of the input.
    bool comesNextAsName(std::string_view lower);

    // Steps back over the byte that readChar has just returned (not the end mark), so that it is
    // read again.
    void unreadLast() noexcept { --pos_; }

  private:
    char readCharSlow();
    char copyUntilSlow(ByteWriter& out, char stop);
    bool fill(); // false when the input is exhausted (or an end mark is next)
    // Makes at least `count` bytes readable in the buffer when the input has that many; false
    // when it ends (or an end mark comes) sooner.
    bool ensureReadable(std::size_t count);
    // Reads into the buffer after its readable bytes; false when nothing more can come.
    bool readMore();
    // Called on an end mark `at` bytes into `count` bytes just read: throws unless it is the
    // last byte of the input.
    void acceptEndMark(std::size_t at, std::size_t count, std::uint64_t freshStart);
    // One read from the file, or from the decoder of a wide page, as ::read.
    ssize_t readInto(char* to, std::size_t room);
    void releaseDescriptor() noexcept;
    void dropDecoder() noexcept;

    std::size_t bufferSize_; // as constructed; openBytes leaves a buffer of another size
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t limit_ = 0;  // end of the readable bytes: the buffer's end or its first end mark
    bool exhausted_ = false; // end of file or an end mark reached
    bool ownsFd_ = false;
    int fd_ = -1;
    std::filesystem::path path_;
    std::unique_ptr<WideDecoder> decoder_; // set for a UTF-16 or UTF-32 page
    std::string ahead_;                    // bytes looked at ahead and not yet read
    std::uint64_t taken_ = 0; // bytes taken from the descriptor, but for a decoder's own
    std::uint64_t size_ = 0;
};

} // namespace qb
