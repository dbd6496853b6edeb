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

NameSearch searchBufferedTag(TextReader& in, std::string_view first, std::string_view second) {
    const std::string_view ahead = in.buffered();
    const std::size_t tagEnd = ahead.find('>');
    if (tagEnd == std::string_view::npos) {
        return NameSearch::notBuffered;
    }
    const std::string_view attributes = ahead.substr(0, tagEnd);
    for (std::size_t i = 0; i + first.size() <= attributes.size(); ++i) {
        const char c = attributes[i];
        if (c != first.front() && c != second.front()) {
            continue;
        }
        const std::string_view word = attributes.substr(i, first.size());
        if (word == first || word == second) {
            in.consume(i + word.size());
            return word == first ? NameSearch::first : NameSearch::second;
        }
    }
    in.consume(tagEnd + 1);
    return NameSearch::tagEnd;
}

} // namespace qb
