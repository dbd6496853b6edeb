#pragma once

#include <string_view>

namespace qb {

class TextReader;

// How the search of a tag's attributes for a name ended.
enum class AttributeSearch {
    first,   // `first` found: the reader stands just after it
    second,  // `second` found: the reader stands just after it
    tagEnd,  // neither came before the tag's ">", which has been read
    pageEnd, // the input ended first
};

// Reads the rest of a tag, attribute by attribute, until an attribute named exactly `first` or
// `second` or the tag's end. Blanks (bytes up to 32) separate attributes; a name runs up to a
// blank, "=" or ">"; a value follows "=" (blanks allowed on either side) and is either quoted,
// through its matching quote, or runs up to a blank or ">". A ">" ends the tag wherever it
// stands, inside quotes too. So a name inside another attribute's value, or inside a longer
// name, is never taken for the attribute. Everything read is dropped.
AttributeSearch findAttribute(TextReader& in, std::string_view first, std::string_view second);

} // namespace qb
