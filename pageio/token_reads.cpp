#include "pageio/token_reads.h"

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <stdexcept>

namespace qb {

namespace {

// The shared window logic. `out` is null for scanToken, which also stops at ">". The window is
// kept in a small local buffer: tokens are a few characters long and read for nearly every tag.
std::string readToken(TextReader& in, ByteWriter* out, std::size_t n, char c1, char c2) {
    if (n == 0 || n > kLongestToken) {
        throw std::invalid_argument("token window out of range");
    }
    char window[kLongestToken];
    std::size_t size = 0;
    // Before collection n characters may be read; once a start character is met, n - 1 more.
    std::size_t budget = n;
    while (budget > 0) {
        const char c = in.readChar();
        if (c == kEndMark) {
            break;
        }
        if (out == nullptr && c == '>') {
            return ">";
        }
        if (c == c1 || c == c2) {
            if (out != nullptr) {
                out->writeBytes(std::string_view(window, size));
            }
            window[0] = c;
            size = 1;
            budget = n - 1;
            continue;
        }
        window[size++] = c;
        --budget;
    }
    return std::string(window, size);
}

} // namespace

std::string scanToken(TextReader& in, std::size_t n, char c1, char c2) {
    return readToken(in, nullptr, n, c1, c2);
}

std::string copyUntilToken(TextReader& in, ByteWriter& out, std::size_t n, char c1, char c2) {
    return readToken(in, &out, n, c1, c2);
}

} // namespace qb
