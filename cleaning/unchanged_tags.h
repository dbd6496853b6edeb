#pragma once

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstddef>
#include <string_view>

namespace qb {

// Copies text, together with the tags that pass a sweep unchanged, straight from the reader's
// buffer up to the next tag a rule has to see, in one run. `unchangedLength(tag)` looks at the
// buffered bytes after a "<" and gives the length of the tag through its ">" when the sweep
// would copy it as it stands, or 0 when a rule must take it (or it is not whole in the buffer).
// Returns "<" once the "<" of such a tag has been read (and not written), or the end mark at the
// end of the input: the same as reading up to "<" and copying each unchanged tag in turn.
template <typename UnchangedLength>
char copyUntilRuleTag(TextReader& in, ByteWriter& out, UnchangedLength unchangedLength) {
    const std::string_view ahead = in.buffered();
    std::size_t copied = 0; // through the last unchanged tag
    for (;;) {
        const std::size_t bracket = ahead.find('<', copied);
        if (bracket == std::string_view::npos) {
            break;
        }
        const std::size_t length = unchangedLength(ahead.substr(bracket + 1));
        if (length == 0) {
            out.writeBytes(ahead.substr(0, bracket));
            in.consume(bracket + 1);
            return '<';
        }
        copied = bracket + 1 + length;
    }
    out.writeBytes(ahead.substr(0, copied));
    in.consume(copied);
    return in.copyUntil(out, '<');
}

} // namespace qb
