#pragma once

#include <cstddef>
#include <string_view>

namespace qb {

// The lower-case form of a byte for comparisons that ignore letter case: ASCII capitals and the
// capitals of Windows-1251 Cyrillic (Russian, Ukrainian, Belarusian, Serbian, Macedonian) map
// to their small letters; every other byte stays as it is.
char foldLetter(char c) noexcept;

// A hash of the folded text: texts that differ in letter case only hash alike.
std::size_t foldedHash(std::string_view text) noexcept;
bool equalFolded(std::string_view a, std::string_view b) noexcept;

// The byte with ASCII capitals made small; every other byte stays as it is.
inline char asciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace qb
