#pragma once

namespace qb {

// Whether a browser's tokenizer takes the byte for a blank: tab, LF, FF, CR or space. Tag names
// end at one, and attributes stand between them.
inline bool isTokenizerBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

} // namespace qb
