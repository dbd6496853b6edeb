#include "adremover/windows1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qb {

namespace {

// The characters of bytes 0x80 to 0xBF (0 where the code page has none); 0xC0 to 0xFF are
// U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t kInvalid = 0xFFFFFFFF;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the character that starts at `at` and moves `at` past it; kInvalid for a malformed
// sequence. Only characters up to U+FFFF are ever written by the code page, so a four-byte
// sequence counts as one it cannot write.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const std::size_t length = lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF0 || at + length - 1 > text.size()) {
        return kInvalid;
    }
    char32_t value = lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at++]);
        if (!isContinuation(byte)) {
            return kInvalid;
        }
        value = value << 6 | (byte & 0x3F);
    }
    // An overlong three-byte form, or a surrogate.
    return value < 0x800 && length == 3 ? kInvalid : value;
}

std::optional<char> byteOf(char32_t character) {
    if (character < 0x80) {
        return static_cast<char>(character);
    }
    if (character >= 0x0410 && character <= 0x044F) {
        return static_cast<char>(0xC0 + (character - 0x0410));
    }
    const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), character);
    if (found == kUpperHalf.end()) {
        return std::nullopt;
    }
    return static_cast<char>(0x80 + (found - kUpperHalf.begin()));
}

} // namespace

std::optional<std::string> windows1251FromUtf8(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t character = nextCharacter(utf8, at);
        if (character >= 0xD800 && character <= 0xDFFF) {
            return std::nullopt;
        }
        const std::optional<char> byte = byteOf(character);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

} // namespace qb
