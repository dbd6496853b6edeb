#pragma once

#include <cstddef>
#include <cstdint>

// Small pieces of Unicode shared by the wide-page decoder and encoder.
namespace qb::utf8 {

constexpr bool isHighSurrogate(std::uint32_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(std::uint32_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool isSurrogate(std::uint32_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Writes `codePoint` (at most U+10FFFF, not a surrogate) in UTF-8; returns its 1 to 4 bytes.
inline std::size_t put(std::uint32_t codePoint, char* out) noexcept {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6U));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3FU));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12U));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6U) & 0x3FU));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3FU));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18U));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12U) & 0x3FU));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6U) & 0x3FU));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3FU));
    return 4;
}

} // namespace qb::utf8
