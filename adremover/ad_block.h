#pragma once

#include "adremover/ad_texts.h"

#include <string>
#include <string_view>

namespace qb {

class ByteWriter;
class TextReader;

// The two marker texts as the user types them, without the "<" that each marker starts with.
// The start marker is "<" + startText, the end marker "<" + endText; the character after the
// end marker (the ">" that closes the comment) goes with the block. A page writes a marker in its
// own encoding: the texts are looked for as given (UTF-8) and, where the Windows-1251 form
// differs (Cyrillic letters), in that form too.
struct AdMarkers {
    std::string startText{kDefaultStartText};
    std::string endText{kDefaultEndText};
    // The texts as a Windows-1251 page writes them; empty when they are written alike.
    std::string startText1251{};
    std::string endText1251{};
};

// The markers for two texts in UTF-8, with their Windows-1251 forms where those differ (a text
// that Windows-1251 cannot write is looked for as given only).
AdMarkers adMarkersFromUtf8(std::string startText, std::string endText);

enum class BlockSearch { cut, startMissing, endMissing };

struct BlockCut {
    BlockSearch result = BlockSearch::startMissing;
    // The path that the block's first "src" attribute names, as written; empty when the block
    // holds none.
    std::string namedPath;
};

// Copies the page from `in` to `out` without its advertising block: every byte before the first
// start marker, then every byte after the character that follows the first end marker after it.
// The start marker is the first of either form (at one place the UTF-8 form is taken); the end
// marker is then looked for in the form of the start, or in either when the start is written
// alike in both (ASCII), so that a page's block is cut in the encoding the page is written in.
// A marker that is not found, or that ends the page, leaves `out` holding part of the page
// only; the caller then discards it.
BlockCut cutAdBlock(TextReader& in, ByteWriter& out, const AdMarkers& markers);

// The value of the first "src" or "SRC" in a block's text: from the first quote after it (double
// quote or apostrophe) up to the next quote of either kind, or through the first ">". Empty when
// there is no "src" or its value does not end inside the block.
std::string firstSourcePath(std::string_view block);

} // namespace qb
