/*
 * Re-encodes UTF-8 text piece by piece, checking it on the way. encode() gathers a sequence bit by
 * bit in codePoint_, with missing_ counting the bytes still due, and passes the finished character
 * through putCodePoint to putUnit, which sets the byte order. This state outlives a call, so
 * pieces must come in order and finish() must follow the last one. Nothing resets it, so an object
 * serves one text, and no byte-order mark is added.
 */
#include "pageio/wide_encoder.h"

#include "pageio/file_error.h"
#include "pageio/utf8_units.h"

namespace qb {

namespace {
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
}

std::size_t WideEncoder::encode(std::string_view text, char* const out,
                                const std::filesystem::path& page) {
    char* at = out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (missing_ > 0) {
            if ((byte & 0xC0U) != 0x80U) {
                refuse(page, position_);
            }
            codePoint_ = (codePoint_ << 6U) | (byte & 0x3FU);
            ++position_;
            if (--missing_ == 0) {
                // The range is checked once the value is whole, so the error names the lead byte:
                // E0 80 80 gives 0, below 0x800, and F4 90 80 80 gives 0x110000, past the last
                // code point.
                if (codePoint_ < smallest_ || codePoint_ > kLastCodePoint ||
                    utf8::isSurrogate(codePoint_)) {
                    refuse(page, sequenceStart_);
                }
                at = putCodePoint(codePoint_, at);
            }
            continue;
        }
        sequenceStart_ = position_;
        if (byte < 0x80U) {
            at = putUnit(byte, at);
        } else if (byte >= 0xC2U && byte <= 0xDFU) {
            // C0 and C1 are not accepted as lead bytes, since they could only carry values below
            // 0x80. For C3 A9 the lead leaves 3, and the next byte makes it (3 << 6) | 0x29 =
            // U+00E9.
            codePoint_ = byte & 0x1FU;
            smallest_ = 0x80;
            missing_ = 1;
        } else if (byte >= 0xE0U && byte <= 0xEFU) {
            codePoint_ = byte & 0x0FU;
            smallest_ = 0x800;
            missing_ = 2;
        } else if (byte >= 0xF0U && byte <= 0xF4U) {
            codePoint_ = byte & 0x07U;
            smallest_ = 0x10000;
            missing_ = 3;
        } else {
            refuse(page, position_);
        }
        ++position_;
    }
    return static_cast<std::size_t>(at - out);
}

void WideEncoder::finish(const std::filesystem::path& page) const {
    if (missing_ > 0) {
        refuse(page, sequenceStart_);
    }
}

char* WideEncoder::putCodePoint(std::uint32_t codePoint, char* out) const noexcept {
    if (codePoint >= 0x10000 && unitSizeOf(encoding_) == 2) {
        // The reverse of the decoder's sum: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
        // and lower ten bits 0x200 give DE00.
        const std::uint32_t above = codePoint - 0x10000;
        out = putUnit(0xD800 + (above >> 10U), out);
        return putUnit(0xDC00 + (above & 0x3FFU), out);
    }
    return putUnit(codePoint, out);
}

char* WideEncoder::putUnit(std::uint32_t unit, char* out) const noexcept {
    const auto byte = [unit](unsigned shift) { return static_cast<char>((unit >> shift) & 0xFFU); };
    switch (encoding_) {
    case WideEncoding::utf16le:
        out[0] = byte(0);
        out[1] = byte(8);
        return out + 2;
    case WideEncoding::utf16be:
        out[0] = byte(8);
        out[1] = byte(0);
        return out + 2;
    case WideEncoding::utf32le:
        out[0] = byte(0);
        out[1] = byte(8);
        out[2] = byte(16);
        out[3] = byte(24);
        return out + 4;
    case WideEncoding::utf32be:
        out[0] = byte(24);
        out[1] = byte(16);
        out[2] = byte(8);
        out[3] = byte(0);
        return out + 4;
    case WideEncoding::none:
        break;
    }
    out[0] = byte(0);
    return out + 1;
}

void WideEncoder::refuse(const std::filesystem::path& page, std::uint64_t position) const {
    throw FileError(FileAction::encodePage, page, PageErrc::invalidText,
                    FileErrorDetail::badText(encoding_, position, TextFault::newTextNotUtf8));
}

} // namespace qb
