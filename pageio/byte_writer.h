#pragma once

#include "pageio/background_flush.h"
#include "pageio/wide_encoder.h"
#include "pageio/wide_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qb {

// A page output written one byte at a time, in order, nothing translated (or, after encodeAs,
// UTF-8 turned into the page's own UTF-16 or UTF-32 on its way to the file). Bytes are buffered
// and reach the file in the order written; all of them are in it once close() returns.
class ByteWriter {
  public:
    static constexpr std::size_t kDefaultBufferSize = 128 * 1024;

    explicit ByteWriter(std::size_t bufferSize = kDefaultBufferSize);
    ~ByteWriter();
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    // Creates the file empty, or truncates an existing one, and opens it for writing.
    void create(const std::filesystem::path& path);
    // Creates a new file that must not exist yet; a link of that name is never followed.
    void createExclusive(const std::filesystem::path& path, mode_t mode);
    // The same, but returns false, with nothing opened, when the name is already taken.
    bool tryCreateExclusive(const std::filesystem::path& path, mode_t mode);
    // Writes to a descriptor the caller owns (standard output).
    void attach(int fd, const std::filesystem::path& name);
    // Keeps what is written in memory for as long as it fits in `budget` bytes, so that a short
    // text that is read back at once never touches the disk. The first byte beyond the budget
    // calls `spill`, which must open the writer's file (create or createExclusive); what was kept
    // goes to that file and the writer is an ordinary file writer from then on.
    // The file just opened takes `encoding`'s byte-order mark, and from then on every byte
    // written is UTF-8 that reaches the file in that encoding; invalid UTF-8, or a text that
    // ends inside a sequence (checked by close and release), is a FileError. Holds until the
    // writer is opened again or given up. Nothing changes for WideEncoding::none.
    void encodeAs(WideEncoding encoding);
    void keepInMemory(std::size_t budget, std::function<void(ByteWriter&)> spill);
    // True while everything written is still held in memory (keepInMemory, not spilled).
    bool inMemory() const noexcept { return spill_ != nullptr; }
    // Hands over the bytes held in memory; the writer is closed afterwards and holds no buffer
    // until it is given one (adoptBuffer) or opened again. Only while inMemory().
    std::vector<char> takeMemory() noexcept;
    // Takes `buffer` as its buffer (one that has served its turn elsewhere), so that a writer
    // used for page after page does not allocate and clear a fresh one each time.
    void adoptBuffer(std::vector<char> buffer) noexcept;

    void writeByte(char c) {
        if (used_ == buffer_.size()) {
            drain();
        }
        buffer_[used_++] = c;
    }
    // Appends the text (the same as writeBytes).
    void writeChars(std::string_view text) { writeBytes(text); }
    void writeBytes(std::string_view bytes) {
        if (bytes.size() <= buffer_.size() - used_) {
            // An empty view may hold a null pointer, which memcpy must not be given.
            if (!bytes.empty()) {
                std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
                used_ += bytes.size();
            }
            return;
        }
        writeBytesSlow(bytes);
    }

    // For files that will be flushed to the disk when complete: once every `bytes` written, a
    // thread of the writer's own flushes what has been written so far, so the final flush has
    // little left to wait for. A file shorter than `bytes` never starts the thread. A failure of
    // those flushes is reported by sync(), close() or release().
    void flushInBackgroundEvery(std::uint64_t bytes) noexcept { flushSchedule_.setStep(bytes); }

    // Hands the buffered bytes to the operating system; a running background flush is asked to
    // take them to the disk too, so that the caller can do other work meanwhile.
    void flush();
    // flush() and then waits until the file's data is on the disk.
    void sync();
    void close();
    // Hands the buffered bytes to the operating system and gives the descriptor to the caller,
    // who closes it from then on (the background flush has ended by then).
    int release();
    // Closes without reporting errors: for giving up on a file that will be deleted.
    void abandon() noexcept;

    bool isOpen() const noexcept { return fd_ >= 0; }
    int descriptor() const noexcept { return fd_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    // Bytes in the file and in the buffer; for an encoded file exact only once it is drained
    // (close, release), since the buffer holds UTF-8.
    std::uint64_t bytesWritten() const noexcept { return written_ + used_; }

  private:
    // False when the name is taken and `taken` may be told (EEXIST); throws for other failures.
    bool openWith(const std::filesystem::path& path, int flags, mode_t mode, bool tellTaken);
    void drain();
    void writeBytesSlow(std::string_view bytes);
    // Writes through the encoder when there is one.
    void writeAll(const char* data, std::size_t size);
    // Writes the bytes to the file as they are.
    void writeRaw(const char* data, std::size_t size);
    void finishEncoding();
    // Ends the background flush and throws a failure it met; when the file is given up, a
    // flush merely asked for is skipped and nothing is thrown.
    void finishBackgroundFlush(bool givingUp);

    // Grows the memory buffer toward the budget, or spills it to the file once it is reached.
    void growOrSpill();

    // Gives the writer a buffer of at least `size` bytes (its capacity at most) when it has less.
    void ensureBuffer(std::size_t size);

    std::size_t bufferSize_; // as constructed
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::size_t memoryBudget_ = 0;
    std::function<void(ByteWriter&)> spill_; // set while the text is kept in memory
    std::uint64_t written_ = 0;
    FlushSchedule flushSchedule_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::filesystem::path path_;
    std::unique_ptr<WideEncoder> encoder_; // set for a UTF-16 or UTF-32 page
    std::vector<char> encoded_;            // the encoder's output on its way to the file
};

} // namespace qb
