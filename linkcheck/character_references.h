#pragma once

#include <string>
#include <string_view>

namespace qb {

// Appends `raw`, an attribute's value as a page writes it, to `out` with its character
// references decoded as a browser decodes them in an attribute value: "&#NN;" and "&#xHH;"
// (the ";" may be missing; 0, surrogates and values past U+10FFFF give U+FFFD, 0x80-0x9F are
// read as Windows-1252 writes them), and the named ones by the longest name that matches, except
// that a name without its ";" followed by "=" or an ASCII letter or digit stays as it is. What
// a reference stands for is written in UTF-8; every other byte passes as it is.
void appendDecodedValue(std::string& out, std::string_view raw);

} // namespace qb
