#include "pageio/wide_encoder.h"

#include "pageio/file_error.h"
#include "pageio/utf8_units.h"

namespace qb {

namespace {
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
}

void WideEncoder::encode(std::string_view text, std::string& out,
                         const std::filesystem::path& page) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (missing_ > 0) {
            if ((byte & 0xC0U) != 0x80U) {
                refuse(page, position_);
            }
            codePoint_ = (codePoint_ << 6U) | (byte & 0x3FU);
            ++position_;
            if (--missing_ == 0) {
                if (codePoint_ < smallest_ || codePoint_ > kLastCodePoint ||
                    utf8::isSurrogate(codePoint_)) {
                    refuse(page, sequenceStart_);
                }
                putCodePoint(codePoint_, out);
            }
            continue;
        }
        sequenceStart_ = position_;
        if (byte < 0x80U) {
            putUnit(byte, out);
        } else if (byte >= 0xC2U && byte <= 0xDFU) {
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
}

void WideEncoder::finish(const std::filesystem::path& page) const {
    if (missing_ > 0) {
        refuse(page, sequenceStart_);
    }
}

void WideEncoder::putCodePoint(std::uint32_t codePoint, std::string& out) const {
    if (codePoint >= 0x10000 && unitSizeOf(encoding_) == 2) {
        const std::uint32_t above = codePoint - 0x10000;
        putUnit(0xD800 + (above >> 10U), out);
        putUnit(0xDC00 + (above & 0x3FFU), out);
        return;
    }
    putUnit(codePoint, out);
}

void WideEncoder::putUnit(std::uint32_t unit, std::string& out) const {
    const auto byte = [unit](unsigned shift) { return static_cast<char>((unit >> shift) & 0xFFU); };
    switch (encoding_) {
    case WideEncoding::utf16le:
        out += {byte(0), byte(8)};
        break;
    case WideEncoding::utf16be:
        out += {byte(8), byte(0)};
        break;
    case WideEncoding::utf32le:
        out += {byte(0), byte(8), byte(16), byte(24)};
        break;
    case WideEncoding::utf32be:
        out += {byte(24), byte(16), byte(8), byte(0)};
        break;
    case WideEncoding::none:
        out += byte(0);
        break;
    }
}

void WideEncoder::refuse(const std::filesystem::path& page, std::uint64_t position) const {
    throw FileError(page,
                    "Страница не обработана: новый текст не в UTF-8 (байт " +
                        std::to_string(position) + " текста), в " + std::string(nameOf(encoding_)) +
                        " он не записан",
                    PageErrc::invalidText);
}

} // namespace qb
