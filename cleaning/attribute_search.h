#pragma once

#include "cleaning/kept_attributes.h"

#include <string_view>

namespace qb {

class ByteWriter;
class TextReader;

// How the search of a tag's attributes for a name ended.
enum class AttributeSearch {
    first,   // `first` found: the reader stands just after it
    second,  // `second` found: the reader stands just after it
    tagEnd,  // neither came before the tag's ">", which has been read
    pageEnd, // the input ended first
};

// Hears of each attribute a search writes as kept.
class KeptAttributeListener {
  public:
    virtual ~KeptAttributeListener() = default;
    // `name` in lower case; `rest` what followed the name as the page wrote it, through the end
    // of the value ("=" and the value, blanks around "=" included; empty when there is no
    // value); `value` the value alone, quotes included.
    virtual void kept(std::string_view name, std::string_view rest, std::string_view value) = 0;
};

// Which attributes a search keeps on its way, where it writes them (nowhere when null) and who
// hears of them.
struct AttributeKeeping {
    KeptSet set;
    ByteWriter* out;
    KeptAttributeListener* listener = nullptr;
};

// Reads the rest of a tag, attribute by attribute, until an attribute named `first` or `second`
// (given in lower case; found in that form or in all upper case, an empty name never) or the
// tag's end. Blanks (bytes up to 32) separate attributes; a name runs up to a blank, "=" or ">";
// a value follows "=" (blanks allowed on either side) and is either quoted, through its matching
// quote, or runs up to a blank or ">". A ">" ends the tag wherever it stands, inside quotes too.
// So a name inside another attribute's value, or inside a longer name, is never taken for the
// attribute.
//
// An attribute met on the way whose name the rules of `keeping.set` keep is written as one space
// and the attribute as the page wrote it, from its name through its value (closing quote
// included), with the name in lower case; an attribute whose quoted value the page ends inside,
// or that a control character (a byte below 32 but tab, LF, FF and CR, which a browser does not
// take for a blank) ends or divides, is not. Everything else read is dropped.
AttributeSearch findAttribute(TextReader& in, std::string_view first, std::string_view second,
                              const AttributeKeeping& keeping);

// The same search with nothing to find: reads the rest of the tag, writing the attributes kept.
// Returns tagEnd or pageEnd.
AttributeSearch keepAttributesToTagEnd(TextReader& in, const AttributeKeeping& keeping);

} // namespace qb
