#pragma once

#include "pageio/file_error.h"
#include "pageio/wide_encoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace qb {

// Reads a UTF-16 or UTF-32 page from a descriptor and hands out its text in UTF-8, a buffer at a
// time, with the byte-order mark left out. A page that breaks its encoding (a code unit cut
// short at the end, an unpaired surrogate, a value past U+10FFFF) or holds nothing but the mark
// is a FileError naming the first bad byte's position in the file. An end mark (U+001A) may only
// end the page: decoding ends after it, and when anything follows it the page is refused
// (PageErrc::endMarkInside), as a page read as it stands is.
class WideDecoder {
  public:
    // `fd` must stand at the start of the page, whose mark names `encoding`, or just after
    // `alreadyRead`, the page's first bytes taken from it before (a stream's mark looked at).
    WideDecoder(WideEncoding encoding, int fd, std::filesystem::path path,
                std::string_view alreadyRead = {});

    // Puts up to `room` (at least 1) bytes of UTF-8 into `out`; returns how many, 0 at the end.
    std::size_t read(char* out, std::size_t room);
    // The bytes of the page taken so far, `alreadyRead` included.
    std::uint64_t bytesTaken() const noexcept { return rawStart_ + rawLimit_; }

  private:
    // The next character; false at the end of the page.
    bool nextCodePoint(std::uint32_t& codePoint);
    std::uint32_t unitAt(std::size_t offset) const noexcept;
    // Copies the ASCII characters already read, up to `room`, other than an end mark; returns
    // how many.
    std::size_t copyAscii(char* out, std::size_t room) noexcept;
    // Makes `count` undecoded bytes available; false when the page ends sooner.
    bool ensureRaw(std::size_t count);
    [[noreturn]] void refuse(std::uint64_t position, TextFault fault) const;

    WideEncoding encoding_;
    std::size_t unitSize_;
    int fd_;
    std::filesystem::path path_;
    std::vector<unsigned char> raw_;
    std::size_t rawPos_ = 0;
    std::size_t rawLimit_ = 0;
    std::uint64_t rawStart_ = 0;     // the file position of raw_[0]
    std::uint64_t lastPosition_ = 0; // the file position of the last character decoded
    bool ended_ = false;
    bool markSkipped_ = false;
    bool anyText_ = false;
    bool endMarkMet_ = false;
    char pending_[4] = {}; // a character that did not fit in the last call's room
    std::size_t pendingPos_ = 0;
    std::size_t pendingLength_ = 0;
};

} // namespace qb
