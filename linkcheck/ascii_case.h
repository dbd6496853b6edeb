#pragma once

#include <algorithm>
#include <string_view>

namespace qb {

// ASCII letter case, the only case HTML's names and URL schemes have, and small byte searches.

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

// Whether `text` starts with `start`, ASCII letters of either case alike.
inline bool startsIgnoringAsciiCase(std::string_view text, std::string_view start) noexcept {
    return text.size() >= start.size() &&
           sameIgnoringAsciiCase(text.substr(0, start.size()), start);
}

// Whether `text` ends with `end`, ASCII letters of either case alike.
inline bool endsIgnoringAsciiCase(std::string_view text, std::string_view end) noexcept {
    return text.size() >= end.size() &&
           sameIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// Where the first `a` or `b` in `text` at or after `from` is, or npos: what find_first_of
// does, without asking the set of two for every byte.
inline std::size_t findEither(std::string_view text, char a, char b, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == a || text[i] == b) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace qb
