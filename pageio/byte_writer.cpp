/*
 * Collects output bytes in one buffer and passes them to a descriptor, with two detours: text can
 * stay in memory up to a budget, and UTF-8 can be encoded on its way out. Small writes fill the
 * buffer; drain() empties it through writeAll(), which encodes if asked, and writeRaw(), which
 * calls the system. In memory mode drain() leads to growOrSpill() instead. Opening, attaching and
 * keepInMemory() start with abandon(), which drops the encoder, so encodeAs() must come after
 * them.
 */
#include "pageio/byte_writer.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qb {

ByteWriter::ByteWriter(std::size_t bufferSize)
    : bufferSize_(bufferSize == 0 ? 1 : bufferSize), buffer_(bufferSize_) {}

void ByteWriter::ensureBuffer(std::size_t size) {
    if (buffer_.size() < size) {
        // Growing to the capacity uses memory already allocated: a 16-byte buffer with capacity
        // 200, asked for 128, becomes 200 without reallocating.
        buffer_.resize(std::max(size, buffer_.capacity()));
    }
}

ByteWriter::~ByteWriter() {
    abandon();
}

bool ByteWriter::openWith(const std::filesystem::path& path, int flags, mode_t mode,
                          bool tellTaken) {
    abandon();
    int fd = fileops::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        if (tellTaken && errno == EEXIST) {
            return false;
        }
        throw FileError::fromErrno(FileAction::create, path);
    }
    ensureBuffer(bufferSize_);
    fd_ = fd;
    ownsFd_ = true;
    path_ = path;
    used_ = 0;
    written_ = 0;
    // Each opening puts the step back to 0, so flushInBackgroundEvery() has to be called after it.
    flushSchedule_.setStep(0);
    return true;
}

void ByteWriter::create(const std::filesystem::path& path) {
    openWith(path, O_CREAT | O_TRUNC, 0666, false);
}

void ByteWriter::createExclusive(const std::filesystem::path& path, mode_t mode) {
    openWith(path, O_CREAT | O_EXCL | O_NOFOLLOW, mode, false);
}

bool ByteWriter::tryCreateExclusive(const std::filesystem::path& path, mode_t mode) {
    return openWith(path, O_CREAT | O_EXCL | O_NOFOLLOW, mode, true);
}

void ByteWriter::attach(int fd, const std::filesystem::path& name) {
    abandon();
    ensureBuffer(bufferSize_);
    fd_ = fd;
    ownsFd_ = false;
    path_ = name;
    used_ = 0;
    written_ = 0;
    flushSchedule_.setStep(0);
}

void ByteWriter::keepInMemory(std::size_t budget, std::function<void(ByteWriter&)> spill) {
    abandon();
    path_.clear();
    written_ = 0;
    memoryBudget_ = budget;
    spill_ = std::move(spill);
    const std::size_t start = std::max<std::size_t>(std::min(bufferSize_, budget), 1);
    ensureBuffer(start);
    // The buffer's size is what triggers a spill, so a larger one left from earlier use is cut
    // down to the budget.
    if (buffer_.size() > std::max<std::size_t>(budget, 1)) {
        buffer_.resize(std::max<std::size_t>(budget, 1));
    }
}

std::vector<char> ByteWriter::takeMemory() noexcept {
    std::vector<char> bytes;
    bytes.swap(buffer_);
    bytes.resize(used_);
    used_ = 0;
    spill_ = nullptr;
    return bytes;
}

void ByteWriter::adoptBuffer(std::vector<char> buffer) noexcept {
    // A writer that is open, in memory mode or holding bytes keeps its own buffer, and the one
    // offered is dropped.
    if (fd_ < 0 && spill_ == nullptr && used_ == 0) {
        buffer_ = std::move(buffer);
    }
}

void ByteWriter::growOrSpill() {
    if (buffer_.size() < memoryBudget_) {
        buffer_.resize(std::min(buffer_.size() * 2, memoryBudget_));
        return;
    }
    // The budget is reached: the file takes what is held, then everything that follows.
    const std::size_t held = used_;
    // Moved out before the call, because abandon() clears spill_ and would destroy the function
    // while it runs.
    const auto spill = std::move(spill_);
    spill_ = nullptr;
    spill(*this);
    used_ = 0;
    writeAll(buffer_.data(), held);
}

void ByteWriter::writeBytesSlow(std::string_view bytes) {
    if (spill_ != nullptr) {
        // With a 64-byte buffer, a budget of 100 and 60 bytes held, writing 50 first grows the
        // buffer to 100. The 40 free bytes are too few, so the 60 go to the file and the 50 start
        // the emptied buffer.
        while (spill_ != nullptr && bytes.size() > buffer_.size() - used_) {
            growOrSpill();
        }
        if (bytes.size() <= buffer_.size() - used_) {
            std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
    }
    drain();
    if (bytes.size() >= buffer_.size()) {
        writeAll(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void ByteWriter::encodeAs(WideEncoding encoding) {
    if (encoding == WideEncoding::none) {
        return;
    }
    // Bytes buffered earlier leave before the encoder exists, so they are not encoded. The mark
    // then goes through writeRaw(), already in its final form.
    drain();
    encoder_ = std::make_unique<WideEncoder>(encoding);
    const std::string_view mark = markOf(encoding);
    writeRaw(mark.data(), mark.size());
}

void ByteWriter::writeAll(const char* data, std::size_t size) {
    if (encoder_ == nullptr) {
        writeRaw(data, size);
        return;
    }
    // In slices, so that the encoded text held at once stays a few times a slice.
    constexpr std::size_t kSlice = 64 * 1024;
    encoded_.resize(WideEncoder::maxEncodedSize(kSlice));
    while (size > 0) {
        // 150,000 bytes go as 65,536, 65,536 and 18,928. A cut may fall inside a UTF-8 sequence,
        // so only finishEncoding() can tell that the text ended in one.
        const std::size_t slice = std::min(size, kSlice);
        const std::size_t encoded =
            encoder_->encode(std::string_view(data, slice), encoded_.data(), path_);
        writeRaw(encoded_.data(), encoded);
        data += slice;
        size -= slice;
    }
}

void ByteWriter::finishEncoding() {
    if (encoder_ != nullptr) {
        encoder_->finish(path_);
    }
}

void ByteWriter::writeRaw(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = fileops::write(fd_, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::fromErrno(FileAction::write, path_);
        }
        // A write may take only part of the data; the loop goes on from there, and written_ stays
        // exact even if a later write fails.
        data += done;
        size -= static_cast<std::size_t>(done);
        written_ += static_cast<std::uint64_t>(done);
    }
    flushSchedule_.written(fd_, written_);
}

void ByteWriter::drain() {
    if (spill_ != nullptr) {
        // Called when the buffer is full (a byte is to follow) or the text is handed on.
        if (used_ == buffer_.size()) {
            growOrSpill();
        }
        return;
    }
    std::size_t pending = used_;
    // Cleared before writing, so bytes whose write failed are not sent again by a later drain().
    used_ = 0;
    writeAll(buffer_.data(), pending);
}

void ByteWriter::finishBackgroundFlush(bool givingUp) {
    const int error = flushSchedule_.stop(givingUp);
    if (error != 0 && !givingUp) {
        throw FileError(FileAction::write, path_, std::error_code(error, std::system_category()));
    }
}

void ByteWriter::flush() {
    drain();
    flushSchedule_.flushAll();
}

void ByteWriter::sync() {
    drain();
    // Collected before fsync, since an error already reported to the background flush may not be
    // reported a second time.
    finishBackgroundFlush(false);
    if (fileops::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        // EINVAL/EROFS: the descriptor is a pipe or a terminal, which has nothing to flush.
        throw FileError::fromErrno(FileAction::write, path_);
    }
}

void ByteWriter::close() {
    drain();
    finishEncoding();
    finishBackgroundFlush(false);
    int fd = fd_;
    bool owned = ownsFd_;
    // Forgotten before closing, so that a failed close is not repeated by the destructor on a
    // number that may by then belong to another file.
    fd_ = -1;
    ownsFd_ = false;
    if (owned && fileops::close(fd) != 0) {
        throw FileError::fromErrno(FileAction::close, path_);
    }
}

int ByteWriter::release() {
    drain();
    finishEncoding();
    finishBackgroundFlush(false);
    const int fd = fd_;
    fd_ = -1;
    ownsFd_ = false;
    return fd;
}

void ByteWriter::abandon() noexcept {
    spill_ = nullptr;
    encoder_.reset();
    // The flush must end before the descriptor it works on is closed; passing true keeps this from
    // throwing in a noexcept method.
    finishBackgroundFlush(true);
    if (fd_ >= 0 && ownsFd_) {
        ::close(fd_);
    }
    fd_ = -1;
    ownsFd_ = false;
    used_ = 0;
}

} // namespace qb
