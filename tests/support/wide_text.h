// Texts in UTF-16 and UTF-32 for the tests, made here independently of the program's own
// decoder and encoder so that a fault in those shows: UTF-8 checked and encoded with a mark,
// and a marked page decoded back to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

struct WideForm {
    const char* name;
    std::string_view mark;
    int unitBytes; // 2 or 4
    bool bigEndian;
};

inline const std::vector<WideForm>& wideForms() {
    using namespace std::string_view_literals;
    static const std::vector<WideForm> forms{
        {"UTF-16LE", "\xFF\xFE"sv, 2, false},
        {"UTF-16BE", "\xFE\xFF"sv, 2, true},
        {"UTF-32LE", "\xFF\xFE\0\0"sv, 4, false},
        {"UTF-32BE", "\0\0\xFE\xFF"sv, 4, true},
    };
    return forms;
}

// The code points of `text`, or nothing when it is not valid UTF-8.
inline std::optional<std::vector<std::uint32_t>> codePointsOf(std::string_view text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        std::uint32_t point = length == 1 ? lead : lead & (0x7FU >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80U) {
                return std::nullopt;
            }
            point = (point << 6U) | (next & 0x3FU);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

inline void appendUnit(std::string& out, std::uint32_t unit, const WideForm& form) {
    for (int k = 0; k < form.unitBytes; ++k) {
        const int shift = 8 * (form.bigEndian ? form.unitBytes - 1 - k : k);
        out.push_back(static_cast<char>((unit >> shift) & 0xFFU));
    }
}

// The mark and then `utf8` in `form`; a text that is not UTF-8 gives a note saying so.
inline std::string encodeWide(std::string_view utf8, const WideForm& form) {
    const auto points = codePointsOf(utf8);
    if (!points) {
        return "(not UTF-8)";
    }
    std::string out(form.mark);
    for (const std::uint32_t point : *points) {
        if (form.unitBytes == 2 && point >= 0x10000) {
            appendUnit(out, 0xD800 + ((point - 0x10000) >> 10U), form);
            appendUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FFU), form);
        } else {
            appendUnit(out, point, form);
        }
    }
    return out;
}

inline void appendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out += {static_cast<char>(0xC0 | (point >> 6U)), static_cast<char>(0x80 | (point & 0x3F))};
    } else if (point < 0x10000) {
        out += {static_cast<char>(0xE0 | (point >> 12U)),
                static_cast<char>(0x80 | ((point >> 6U) & 0x3F)),
                static_cast<char>(0x80 | (point & 0x3F))};
    } else {
        out += {static_cast<char>(0xF0 | (point >> 18U)),
                static_cast<char>(0x80 | ((point >> 12U) & 0x3F)),
                static_cast<char>(0x80 | ((point >> 6U) & 0x3F)),
                static_cast<char>(0x80 | (point & 0x3F))};
    }
}

// A UTF-16 page (little-endian after "FF FE", big-endian after "FE FF") in UTF-8 without its
// mark; surrogates are assumed paired.
inline std::string decodeUtf16(std::string_view page) {
    const bool big = page.starts_with("\xFE\xFF");
    std::string out;
    const auto unitAt = [&](std::size_t at) -> std::uint32_t {
        const auto a = static_cast<std::uint32_t>(static_cast<unsigned char>(page[at]));
        const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(page[at + 1]));
        return big ? (a << 8U) | b : (b << 8U) | a;
    };
    for (std::size_t at = 2; at + 1 < page.size(); at += 2) {
        std::uint32_t point = unitAt(at);
        if (point >= 0xD800 && point <= 0xDBFF && at + 3 < page.size()) {
            point = 0x10000 + ((point - 0xD800) << 10U) + (unitAt(at + 2) - 0xDC00);
            at += 2;
        }
        appendUtf8(out, point);
    }
    return out;
}

// A page in `form`, mark first, in UTF-8 without its mark; surrogates are assumed paired.
inline std::string decodeWide(std::string_view page, const WideForm& form) {
    const auto units = static_cast<std::size_t>(form.unitBytes);
    const auto unitAt = [&](std::size_t at) {
        std::uint32_t unit = 0;
        for (std::size_t k = 0; k < units; ++k) {
            const std::size_t byte = form.bigEndian ? at + k : at + units - 1 - k;
            unit = (unit << 8U) | static_cast<unsigned char>(page[byte]);
        }
        return unit;
    };
    std::string out;
    for (std::size_t at = form.mark.size(); at + units <= page.size(); at += units) {
        std::uint32_t point = unitAt(at);
        if (units == 2 && point >= 0xD800 && point <= 0xDBFF && at + 2 * units <= page.size()) {
            point = 0x10000 + ((point - 0xD800) << 10U) + (unitAt(at + units) - 0xDC00);
            at += units;
        }
        appendUtf8(out, point);
    }
    return out;
}

} // namespace qb::test
