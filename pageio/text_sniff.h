#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qb {

// How much of a file's start tells a text from binary data: a page's first 1,445 bytes (the
// length a browser's content sniffing reads for the same question).
inline constexpr std::size_t kTextSniffLength = 1445;

// What shows that a file is not text.
struct BinarySign {
    // A compressed, archive, image or document format whose signature starts the file ("gzip",
    // "PNG"); null for a binary data byte.
    const char* format = nullptr;
    std::size_t position = 0; // the binary data byte's position (0 for a signature)
};

// Whether `head`, a single-byte page's first bytes (up to kTextSniffLength), is binary data: it
// starts with the signature of a compressed, archive, image or document format, or holds a byte
// that no text holds (0x00-0x08, 0x0B, 0x0E-0x19, 0x1C-0x1F). A byte 26 (0x1A) is the old
// end-of-file mark, which may end a page; the page reader refuses one before the page's end.
// A UTF-16 or UTF-32 page, told by its byte-order mark, is not to be given here.
std::optional<BinarySign> binarySign(std::string_view head) noexcept;

} // namespace qb
