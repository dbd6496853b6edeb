#pragma once

#include "cleaning/tokenizer_rules.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstddef>
#include <string_view>

namespace qb {

// The length of a tag name at the start of `tag` (the bytes after its "<"): its first byte,
// whatever it is, then bytes up to a blank or ">"; npos when the name goes on past `tag`.
inline std::size_t tagNameLength(std::string_view tag) {
    std::size_t end = 1;
    while (end < tag.size() && tag[end] != '>' && !isTokenizerBlank(tag[end])) {
        ++end;
    }
    return end < tag.size() ? end : std::string_view::npos;
}

// The length through its ">" of the tag whose name is `nameLength` bytes long at the start of
// `tag` (the bytes after its "<"): the name, what ended it and, unless that was ">", its
// attributes, read as a browser reads them; 0 when its end is not among the bytes.
inline std::size_t tagLength(std::string_view tag, std::size_t nameLength) {
    if (tag[nameLength] == '>') {
        return nameLength + 1;
    }
    TagEnd end;
    const std::size_t at = end.find(tag.substr(nameLength + 1));
    return at == std::string_view::npos ? 0 : nameLength + 1 + at + 1;
}

// Copies text, together with the tags that pass a sweep unchanged, straight from the reader's
// buffer up to the next tag a rule has to see, in one run. `unchangedLength(tag)` looks at the
// buffered bytes after a "<" and gives the length of the tag through its ">" when the sweep
// would copy it as it stands, or 0 when a rule must take it (or it is not whole in the buffer). A
// "<" that starts no tag is text, copied with it, unless another "<" follows it at once (after a
// "/" or not). Returns "<" once the "<" of a tag a rule must
// take (or of one the buffer cannot tell) has been read (and not written), or the end mark at the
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
        const std::string_view after = ahead.substr(bracket + 1);
        const TagStart start = tagStartBefore(after);
        // A "<" that is text goes with the text, unless a tag follows it at once ("<<", "</<"),
        // which the sweep must read knowing it.
        if (start == TagStart::text && !after.starts_with('<') && !after.starts_with("/<")) {
            copied = bracket + 1;
            continue;
        }
        const std::size_t length = start == TagStart::tag ? unchangedLength(after) : 0;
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
