/*
 * Decodes the character references of an attribute value in one pass from left to right.
 * appendDecodedValue copies the text between references in runs and passes what starts at each "&"
 * to decodeNumeric or decodeNamed. Both keep one contract: they append the decoded text and return
 * the bytes used, or append nothing and return 0, on which the caller writes the "&" itself.
 */
#include "linkcheck/character_references.h"

#include "pageio/utf8_units.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qb {

namespace {

struct NamedReference {
    std::string_view name; // without the "&"; ends with ";" unless a legacy name
    std::string_view text; // UTF-8
};

// The rows must be sorted by the bytes of their names, because findNamed searches them by halves.
constexpr NamedReference kNamedReferences[] = {
#include "linkcheck/named_references.inc"
};

// Caps the letters and digits decodeNamed reads after an "&", the ";" not counted, and so the
// lookups a long run of them can cost.
constexpr std::size_t kLongestName = 32;

// What browsers read the C1 controls of a numeric reference as: Windows-1252's characters.
constexpr std::uint32_t kWindows1252[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::uint32_t checkedCodePoint(std::uint32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    if (value >= 0x80 && value <= 0x9F) {
        // 0x80 is row 0, so "&#128;" gives U+20AC, the euro sign.
        return kWindows1252[value - 0x80];
    }
    return value;
}

// Decodes the numeric reference whose "&#" stands at the start of `rest`; returns the bytes it
// took, or 0 when no digit follows (then the text stays as it is).
std::size_t decodeNumeric(std::string& out, std::string_view rest) {
    std::size_t at = 2;
    const bool hex = at < rest.size() && (rest[at] == 'x' || rest[at] == 'X');
    if (hex) {
        ++at;
    }
    const std::size_t firstDigit = at;
    std::uint32_t value = 0;
    for (int digit = 0; at < rest.size() && (digit = digitValue(rest[at], hex)) >= 0; ++at) {
        // Capped at the first value past U+10FFFF, so that any number of digits fits: even
        // 0x110000 * 16 + 15 stays within 32 bits. A capped value cannot fall again and ends as
        // U+FFFD.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                        0x110000);
    }
    // "&#;" and "&#x;" end here, before anything is appended.
    if (at == firstDigit) {
        return 0;
    }
    if (at < rest.size() && rest[at] == ';') {
        ++at;
    }
    // Four bytes are enough for any code point up to U+10FFFF in UTF-8.
    char bytes[4];
    out.append(bytes, utf8::put(checkedCodePoint(value), bytes));
    return at;
}

const NamedReference* findNamed(std::string_view name) {
    const auto* found = std::lower_bound(
        std::begin(kNamedReferences), std::end(kNamedReferences), name,
        [](const NamedReference& row, std::string_view key) { return row.name < key; });
    // lower_bound gives the first row not below the name, which may be another name or the end of
    // the table.
    return found != std::end(kNamedReferences) && found->name == name ? found : nullptr;
}

// Decodes the named reference whose "&" stands at the start of `rest`; returns the bytes it
// took, or 0 when it stays as it is.
std::size_t decodeNamed(std::string& out, std::string_view rest) {
    std::size_t length = 0;
    while (1 + length < rest.size() && length < kLongestName && isAsciiAlnum(rest[1 + length])) {
        ++length;
    }
    // The ";" is counted in, so the form that has it is tried before the shorter ones.
    if (1 + length < rest.size() && rest[1 + length] == ';') {
        ++length;
    }
    // Shortens the name from its end until a row matches: "&notit;" tries "notit;", "notit",
    // "noti", then "not".
    for (; length > 0; --length) {
        const NamedReference* row = findNamed(rest.substr(1, length));
        if (row == nullptr) {
            continue;
        }
        const std::size_t after = 1 + length;
        // The longest match decides, and no shorter one is tried after it. This keeps
        // "?a=1&copy=2" whole, where "copy" is followed by "=".
        if (!row->name.ends_with(';') && after < rest.size() &&
            (rest[after] == '=' || isAsciiAlnum(rest[after]))) {
            return 0;
        }
        out += row->text;
        return after;
    }
    return 0;
}

} // namespace

void appendDecodedValue(std::string& out, std::string_view raw) {
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            return;
        }
        out.append(raw.substr(at, amp - at));
        const std::string_view rest = raw.substr(amp);
        const std::size_t taken =
            rest.size() > 1 && rest[1] == '#' ? decodeNumeric(out, rest) : decodeNamed(out, rest);
        if (taken == 0) {
            // Going on right after the "&" moves at least one byte forward, and what follows is
            // copied with the next run.
            out += '&';
            at = amp + 1;
        } else {
            // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;", not "<".
            at = amp + taken;
        }
    }
}

} // namespace qb
