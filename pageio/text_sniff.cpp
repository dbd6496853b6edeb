#include "pageio/text_sniff.h"

namespace qb {

namespace {

// A format's signature: its bytes, where "?" stands for any byte (RIFF's length, bzip2's block
// size).
struct Signature {
    const char* format;
    std::string_view bytes;
};

using namespace std::string_view_literals;

// The formats a page's name may hide: compressed files and archives, images, and PDF, whose
// first line may be followed by more than kTextSniffLength bytes of text. A format that starts
// with a binary data byte anyway (gzip, zip) is listed all the same, so that the message
// names it. No bitmap's "BM": a text may start so, and a bitmap's header holds zero bytes.
constexpr Signature kSignatures[] = {
    {"gzip", "\x1F\x8B\x08"sv},
    {"zip", "PK\x03\x04"sv},
    {"bzip2", "BZh?1AY&SY"sv},
    {"xz", "\xFD"
           "7zXZ\x00"sv},
    {"zstd", "\x28\xB5\x2F\xFD"sv},
    {"RAR", "Rar!\x1A\x07"sv},
    {"PNG", "\x89PNG\r\n\x1A\n"sv},
    {"GIF", "GIF87a"sv},
    {"GIF", "GIF89a"sv},
    {"JPEG", "\xFF\xD8\xFF"sv},
    {"WebP", "RIFF????WEBPVP"sv},
    {"PDF", "%PDF-"sv},
};

bool startsWith(std::string_view head, std::string_view signature) noexcept {
    if (head.size() < signature.size()) {
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (signature[i] != '?' && signature[i] != head[i]) {
            return false;
        }
    }
    return true;
}

// The binary data bytes of a text's start; 0x1A, the end-of-file mark, is left to the reader.
bool isBinaryByte(unsigned char c) noexcept {
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x19) || (c >= 0x1C && c <= 0x1F);
}

} // namespace

std::optional<BinarySign> binarySign(std::string_view head) noexcept {
    for (const Signature& signature : kSignatures) {
        if (startsWith(head, signature.bytes)) {
            return BinarySign{signature.format, 0};
        }
    }
    const std::string_view sniffed = head.substr(0, kTextSniffLength);
    for (std::size_t i = 0; i < sniffed.size(); ++i) {
        if (isBinaryByte(static_cast<unsigned char>(sniffed[i]))) {
            return BinarySign{nullptr, i};
        }
    }
    return std::nullopt;
}

} // namespace qb
