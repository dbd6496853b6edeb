#pragma once

#include <algorithm>
#include <string_view>

namespace qb {

// ASCII letter case, the only case HTML's names and URL schemes have.

inline char asciiLowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether two texts are the same, ASCII letters of either case alike.
inline bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLowered(x) == asciiLowered(y);
           });
}

// Whether `text` ends with `end`, ASCII letters of either case alike.
inline bool endsIgnoringAsciiCase(std::string_view text, std::string_view end) noexcept {
    return text.size() >= end.size() &&
           sameIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

} // namespace qb
