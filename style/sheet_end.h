#pragma once

namespace qb {

class ByteWriter;
class TextReader;

// After the "<" of a "</style" at which the filters end a sheet (in any letter case, whatever
// follows it): where that name goes on ("</styles", "</STYLEx"), a browser reads on, so the rest
// of the sheet is copied as it stands, up to the "<" of the end tag a browser ends it at (read,
// not written). False when the page ends first (or had ended already).
bool copyToSheetEnd(TextReader& in, ByteWriter& out);

} // namespace qb
