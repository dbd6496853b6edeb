#include "cleaning/token_reads.h"

#include "cleaning/byte_writer.h"
#include "cleaning/text_reader.h"

namespace qb {

namespace {

// The shared window logic. `out` is null for scanToken, which also stops at ">".
std::string readToken(TextReader& in, ByteWriter* out, std::size_t n, char c1, char c2) {
    std::string window;
    // Before collection n characters may be read; once a start character is met, n - 1 more.
    std::size_t budget = n;
    while (budget > 0) {
        const char c = in.readChar();
        if (c == kEndMark) {
            return window;
        }
        if (out == nullptr && c == '>') {
            return ">";
        }
        if (c == c1 || c == c2) {
            if (out != nullptr) {
                out->writeBytes(window);
            }
            window.assign(1, c);
            budget = n - 1;
            continue;
        }
        window.push_back(c);
        --budget;
    }
    return window;
}

} // namespace

std::string scanToken(TextReader& in, std::size_t n, char c1, char c2) {
    return readToken(in, nullptr, n, c1, c2);
}

std::string copyUntilToken(TextReader& in, ByteWriter& out, std::size_t n, char c1, char c2) {
    return readToken(in, &out, n, c1, c2);
}

} // namespace qb
