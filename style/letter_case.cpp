#include "style/letter_case.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qb {

namespace {

using FoldTable = std::array<std::uint8_t, 256>;

// Windows-1251 capitals outside the run 0xC0-0xDF, each with its small letter.
constexpr std::uint8_t kCyrillicPairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

constexpr FoldTable makeFoldTable() {
    FoldTable table{};
    for (int i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    for (int i = 'A'; i <= 'Z'; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i - 'A' + 'a');
    }
    // А to Я (0xC0-0xDF) and а to я (0xE0-0xFF) lie 0x20 apart.
    for (int i = 0xC0; i <= 0xDF; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 0x20);
    }
    for (const auto& pair : kCyrillicPairs) {
        table[pair[0]] = pair[1];
    }
    return table;
}

constexpr FoldTable kFold = makeFoldTable();

} // namespace

char foldLetter(char c) noexcept {
    return static_cast<char>(kFold[static_cast<unsigned char>(c)]);
}

std::size_t foldedHash(std::string_view text) noexcept {
    // Eight folded bytes at a time, each word mixed in by a multiply and a shift.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = text.size() * kMultiplier;
    for (std::size_t at = 0; at < text.size(); at += 8) {
        std::uint64_t word = 0;
        const std::size_t end = std::min(at + 8, text.size());
        for (std::size_t i = at; i < end; ++i) {
            word = (word << 8) | kFold[static_cast<unsigned char>(text[i])];
        }
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    // A final mix, so that the low bits, which pick a table slot, depend on every byte.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

bool equalFolded(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldLetter(a[i]) != foldLetter(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace qb
