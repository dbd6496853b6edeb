#pragma once

#include "style/used_selectors.h"

namespace qb {

class TextReader;
class ByteWriter;

// The second sweep's sheet reader, beside the first sweep's (sheet_reader.h). Reads a style sheet
// from just after its start tag and writes, through the "<" that ends the sheet and the rest of
// that tag, each rule with the selectors of it that are in use (paragraph classes left out, but
// the dominant one written as "p", and those that paragraphs keep as they stand; "p" itself while
// no paragraph class is counted) and its block
// as it stands; a rule none of whose selectors is written is dropped. At-rules are copied as they
// stand; between rules only line breaks are written, as they stand, but those of a rule dropped
// or left unfinished (between its selectors and after its block) go with it. When the input ends
// inside the sheet, nothing more is written.
void filterSelectors(TextReader& in, ByteWriter& out, UsedSelectorsView used,
                     const ParagraphChoice& choice);

} // namespace qb
