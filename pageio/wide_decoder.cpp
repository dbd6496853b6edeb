/*
 * Turns the raw bytes of a wide page into UTF-8 on demand. read() fills the caller's buffer from
 * pending_ first, then with runs of ASCII through copyAscii, then with single characters from
 * nextCodePoint. The last two draw on raw_, whose undecoded part lies between rawPos_ and
 * rawLimit_ and which ensureRaw refills from the descriptor. rawStart_ gives raw_ its place in the
 * file, so that errors can name a position there.
 */
#include "pageio/wide_decoder.h"

#include "pageio/file_error.h"
#include "pageio/text_reader.h"
#include "pageio/utf8_units.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qb {

namespace {
constexpr std::size_t kRawBufferSize = 64 * 1024;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
} // namespace

// The descriptor is used but not closed here; closing it stays with the caller.
WideDecoder::WideDecoder(WideEncoding encoding, int fd, std::filesystem::path path,
                         std::string_view alreadyRead)
    : encoding_(encoding), unitSize_(unitSizeOf(encoding)), fd_(fd), path_(std::move(path)),
      raw_(std::max(kRawBufferSize, alreadyRead.size())) {
    // These bytes can no longer be read from the descriptor, so they go ahead of whatever
    // ensureRaw reads; rawStart_ stays 0 because they are the page's first.
    if (!alreadyRead.empty()) {
        std::memcpy(raw_.data(), alreadyRead.data(), alreadyRead.size());
        rawLimit_ = alreadyRead.size();
    }
}

std::size_t WideDecoder::read(char* out, std::size_t room) {
    std::size_t done = 0;
    while (done < room) {
        // Left-over bytes go out before endMarkMet_ is looked at; otherwise an end mark parked in
        // pending_ would be lost.
        if (pendingPos_ < pendingLength_) {
            out[done++] = pending_[pendingPos_++];
            continue;
        }
        if (endMarkMet_) {
            break;
        }
        // Runs of ASCII, the bulk of markup, go straight through.
        if (markSkipped_) {
            done += copyAscii(out + done, room - done);
            if (done == room) {
                break;
            }
        }
        std::uint32_t codePoint = 0;
        if (!nextCodePoint(codePoint)) {
            break;
        }
        endMarkMet_ = codePoint == static_cast<unsigned char>(kEndMark);
        // U+001A may only end the page; other text after it is refused, as in a page read as it
        // stands. The byte 1A inside another character (U+041A is 1A 04 in UTF-16LE) is not it.
        if (endMarkMet_ && ensureRaw(1)) {
            throw FileError(FileAction::read, path_, PageErrc::endMarkInside,
                            FileErrorDetail::at(encoding_, lastPosition_));
        }
        // Four bytes is the longest UTF-8 sequence. With less room the character goes through
        // pending_: with 2 bytes left, U+20AC (E2 82 AC) gives E2 82 now and AC on the next call.
        if (room - done >= 4) {
            done += utf8::put(codePoint, out + done);
        } else {
            pendingLength_ = utf8::put(codePoint, pending_);
            pendingPos_ = 0;
        }
    }
    return done;
}

std::size_t WideDecoder::copyAscii(char* out, std::size_t room) noexcept {
    std::size_t done = 0;
    while (done < room && rawLimit_ - rawPos_ >= unitSize_) {
        const std::uint32_t unit = unitAt(rawPos_);
        // An end mark is ASCII too, but it is left for nextCodePoint so that read() can check that
        // nothing follows it.
        if (unit >= 0x80 || unit == static_cast<unsigned char>(kEndMark)) {
            break;
        }
        out[done++] = static_cast<char>(unit);
        rawPos_ += unitSize_;
    }
    anyText_ = anyText_ || done > 0;
    return done;
}

std::uint32_t WideDecoder::unitAt(std::size_t offset) const noexcept {
    const unsigned char* b = raw_.data() + offset;
    const auto at = [b](std::size_t i) { return static_cast<std::uint32_t>(b[i]); };
    switch (encoding_) {
    case WideEncoding::utf16le:
        return at(0) | (at(1) << 8U);
    case WideEncoding::utf16be:
        return (at(0) << 8U) | at(1);
    case WideEncoding::utf32le:
        return at(0) | (at(1) << 8U) | (at(2) << 16U) | (at(3) << 24U);
    case WideEncoding::utf32be:
        return (at(0) << 24U) | (at(1) << 16U) | (at(2) << 8U) | at(3);
    case WideEncoding::none:
        break;
    }
    return at(0);
}

bool WideDecoder::nextCodePoint(std::uint32_t& codePoint) {
    if (!markSkipped_) {
        const std::size_t mark = markOf(encoding_).size();
        if (!ensureRaw(mark)) {
            refuse(rawStart_ + rawLimit_, TextFault::shorterThanMark);
        }
        rawPos_ += mark;
        markSkipped_ = true;
    }
    // Taken before ensureRaw, which may move the bytes; rawStart_ + rawPos_ is the same before and
    // after such a move.
    const std::uint64_t position = rawStart_ + rawPos_;
    lastPosition_ = position;
    if (!ensureRaw(unitSize_)) {
        // Bytes remain but too few for a unit, such as 1 in UTF-16 or up to 3 in UTF-32.
        if (rawPos_ < rawLimit_) {
            refuse(position, TextFault::lastCharacterCut);
        }
        if (!anyText_) {
            refuse(position, TextFault::onlyMark);
        }
        return false;
    }
    const std::uint32_t unit = unitAt(rawPos_);
    if (unitSize_ == 4) {
        if (unit > kLastCodePoint) {
            refuse(position, TextFault::pastLastCodePoint);
        }
        if (utf8::isSurrogate(unit)) {
            refuse(position, TextFault::surrogateValue);
        }
        codePoint = unit;
    } else if (utf8::isLowSurrogate(unit)) {
        refuse(position, TextFault::lowSurrogateAlone);
    } else if (utf8::isHighSurrogate(unit)) {
        // ensureRaw may reset rawPos_, so the second unit is addressed only after it returns.
        if (!ensureRaw(4) || !utf8::isLowSurrogate(unitAt(rawPos_ + 2))) {
            refuse(position, TextFault::highSurrogateAlone);
        }
        // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
        // extra 2 bytes are skipped here, the usual unit below.
        codePoint = 0x10000 + ((unit - 0xD800) << 10U) + (unitAt(rawPos_ + 2) - 0xDC00);
        rawPos_ += 2;
    } else {
        codePoint = unit;
    }
    rawPos_ += unitSize_;
    anyText_ = true;
    return true;
}

// `count` is at most 4, so no more than 3 bytes are kept when refilling. The buffer then has free
// space, and a read of 0 bytes can only mean the end of the page.
bool WideDecoder::ensureRaw(std::size_t count) {
    while (rawLimit_ - rawPos_ < count) {
        if (ended_) {
            return false;
        }
        std::memmove(raw_.data(), raw_.data() + rawPos_, rawLimit_ - rawPos_);
        rawStart_ += rawPos_;
        rawLimit_ -= rawPos_;
        rawPos_ = 0;
        const ssize_t got = ::read(fd_, raw_.data() + rawLimit_, raw_.size() - rawLimit_);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::fromErrno(FileAction::read, path_);
        }
        if (got == 0) {
            ended_ = true;
        }
        rawLimit_ += static_cast<std::size_t>(got);
    }
    return true;
}

void WideDecoder::refuse(std::uint64_t position, TextFault fault) const {
    throw FileError(FileAction::decodePage, path_, PageErrc::invalidText,
                    FileErrorDetail::badText(encoding_, position, fault));
}

} // namespace qb
