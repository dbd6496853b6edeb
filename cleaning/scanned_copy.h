#pragma once

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstddef>
#include <string_view>

namespace qb {

// Reads the input through the end that `scanner` finds (`scanner.find(bytes)`: the index of the
// last byte of the end in `bytes`, or npos when it is not among them; fed the bytes in order, in
// runs of any size), writing what it reads to `out` unless that is null. True once the end has
// been read, false when the input ended first (everything read then written).
template <typename Scanner> bool passThrough(TextReader& in, ByteWriter* out, Scanner& scanner) {
    while (!in.atEnd()) {
        const std::string_view ahead = in.buffered();
        const std::size_t end = scanner.find(ahead);
        const std::size_t length = end == std::string_view::npos ? ahead.size() : end + 1;
        if (out != nullptr) {
            out->writeBytes(ahead.substr(0, length));
        }
        in.consume(length);
        if (end != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace qb
