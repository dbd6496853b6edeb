/*
 * Holds the byte-order marks and the facts that depend on the encoding. encodingByMark picks an
 * encoding from a page's first bytes, and the other functions map it back to its mark, unit size
 * and name. The views returned refer to constants, so they stay valid for the whole run.
 */
#include "pageio/wide_encoding.h"

namespace qb {

namespace {
using namespace std::string_view_literals;
constexpr std::string_view kUtf16le = "\xFF\xFE"sv;
constexpr std::string_view kUtf16be = "\xFE\xFF"sv;
// The sv suffix keeps the zero bytes. Built from a plain C string, this mark would shrink to the
// UTF-16LE one and the next to an empty view, which every page starts with.
constexpr std::string_view kUtf32le = "\xFF\xFE\0\0"sv;
constexpr std::string_view kUtf32be = "\0\0\xFE\xFF"sv;
} // namespace

// A head shorter than a mark does not match it, so FF FE alone gives utf16le, while FF FE 00 00
// gives utf32le.
WideEncoding encodingByMark(std::string_view head) noexcept {
    if (head.starts_with(kUtf32le)) {
        return WideEncoding::utf32le;
    }
    if (head.starts_with(kUtf32be)) {
        return WideEncoding::utf32be;
    }
    if (head.starts_with(kUtf16le)) {
        return WideEncoding::utf16le;
    }
    if (head.starts_with(kUtf16be)) {
        return WideEncoding::utf16be;
    }
    return WideEncoding::none;
}

std::string_view markOf(WideEncoding encoding) noexcept {
    switch (encoding) {
    case WideEncoding::utf16le:
        return kUtf16le;
    case WideEncoding::utf16be:
        return kUtf16be;
    case WideEncoding::utf32le:
        return kUtf32le;
    case WideEncoding::utf32be:
        return kUtf32be;
    case WideEncoding::none:
        break;
    }
    return {};
}

std::size_t unitSizeOf(WideEncoding encoding) noexcept {
    switch (encoding) {
    case WideEncoding::utf16le:
    case WideEncoding::utf16be:
        return 2;
    case WideEncoding::utf32le:
    case WideEncoding::utf32be:
        return 4;
    case WideEncoding::none:
        break;
    }
    return 1;
}

std::string_view nameOf(WideEncoding encoding) noexcept {
    switch (encoding) {
    case WideEncoding::utf16le:
        return "UTF-16LE";
    case WideEncoding::utf16be:
        return "UTF-16BE";
    case WideEncoding::utf32le:
        return "UTF-32LE";
    case WideEncoding::utf32be:
        return "UTF-32BE";
    case WideEncoding::none:
        break;
    }
    return "single-byte";
}

} // namespace qb
