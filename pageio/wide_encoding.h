#pragma once

#include <cstddef>
#include <string_view>

namespace qb {

// The encodings a page may be written in besides single bytes, told apart by the byte-order mark
// the page starts with. The rules work on UTF-8: such a page is decoded as it is read and its new
// text encoded back as it is written.
enum class WideEncoding { none, utf16le, utf16be, utf32le, utf32be };

// The encoding a page starting with `head` (its first bytes, up to four) is written in: none
// when no UTF-16 or UTF-32 mark leads it. The UTF-32 LE mark is looked for before the UTF-16 LE
// one, which is its first half.
WideEncoding encodingByMark(std::string_view head) noexcept;

// The byte-order mark of `encoding` (empty for none).
std::string_view markOf(WideEncoding encoding) noexcept;

// Bytes per code unit: 2 or 4 (1 for none).
std::size_t unitSizeOf(WideEncoding encoding) noexcept;

// "UTF-16LE" and so on, for messages.
std::string_view nameOf(WideEncoding encoding) noexcept;

} // namespace qb
