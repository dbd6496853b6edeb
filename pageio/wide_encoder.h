#pragma once

#include "pageio/wide_encoding.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qb {

// Turns a page's new text, UTF-8 handed over in pieces of any length, into UTF-16 or UTF-32.
// The text is checked as it goes: a byte that cannot stand where it is in UTF-8 (or a sequence
// for a surrogate, for a value past U+10FFFF or in more bytes than needed) is a FileError naming
// its position in the text, so that a page is never written half right.
class WideEncoder {
  public:
    explicit WideEncoder(WideEncoding encoding) noexcept : encoding_(encoding) {}

    // The most bytes encode() writes for a text of `size` bytes.
    static constexpr std::size_t maxEncodedSize(std::size_t size) noexcept { return 4 * size; }
    // Writes the encoding of `text` to `out` (room for maxEncodedSize bytes) and returns how
    // many bytes it wrote; a sequence cut at the end of `text` is finished by the next call.
    // `page` names the file in errors.
    std::size_t encode(std::string_view text, char* out, const std::filesystem::path& page);
    // Checks that the text did not end inside a sequence.
    void finish(const std::filesystem::path& page) const;

  private:
    char* putCodePoint(std::uint32_t codePoint, char* out) const noexcept;
    char* putUnit(std::uint32_t unit, char* out) const noexcept;
    [[noreturn]] void refuse(const std::filesystem::path& page, std::uint64_t position) const;

    WideEncoding encoding_;
    std::uint64_t position_ = 0;      // bytes of text taken so far
    std::uint64_t sequenceStart_ = 0; // where the unfinished sequence began
    std::uint32_t codePoint_ = 0;     // its bits so far
    std::uint32_t smallest_ = 0;      // the least value its length may carry
    int missing_ = 0;                 // continuation bytes still to come
};

} // namespace qb
