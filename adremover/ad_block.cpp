#include "adremover/ad_block.h"

#include "cleaning/byte_writer.h"
#include "cleaning/text_reader.h"

#include <algorithm>

namespace qb {

namespace {

// Reads the block that follows the start marker, up to and including the end marker, and keeps
// it in `block` without the end marker. False when the input ends first.
bool readBlock(TextReader& in, std::string_view endMarker, std::string& block) {
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        block.push_back(c);
        if (std::string_view(block).ends_with(endMarker)) {
            block.resize(block.size() - endMarker.size());
            return true;
        }
    }
    return false;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

} // namespace

BlockCut cutAdBlock(TextReader& in, ByteWriter& out, const AdMarkers& markers) {
    BlockCut cut;
    // Markers are matched the way the token reads match them: a read starts afresh at every "<",
    // so a start text holding a "<" never matches, and neither does an end text holding a "<"
    // or a ">" (the search for the end stops at every ">"). A marker that ends the page counts
    // as missing.
    const std::string start = "<" + markers.startText;
    if (markers.startText.find('<') != std::string::npos ||
        !in.copyUntilMarker(out, start, start) || in.atEnd()) {
        cut.result = BlockSearch::startMissing;
        return cut;
    }
    const std::string end = "<" + markers.endText;
    std::string block;
    if (markers.endText.find_first_of("<>") != std::string::npos || !readBlock(in, end, block) ||
        in.atEnd()) {
        cut.result = BlockSearch::endMissing;
        return cut;
    }
    in.readChar(); // the ">" that closes the end comment goes with the block
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        out.writeByte(c);
    }
    cut.result = BlockSearch::cut;
    cut.namedPath = firstSourcePath(block);
    return cut;
}

std::string firstSourcePath(std::string_view block) {
    const std::size_t at = std::min(block.find("src"), block.find("SRC"));
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t open = block.find_first_of("\"'", at + 3);
    if (open == std::string_view::npos) {
        return {};
    }
    std::string path;
    for (const char c : block.substr(open + 1)) {
        if (isQuote(c)) {
            return path;
        }
        path.push_back(c);
        if (c == '>') {
            return path;
        }
    }
    return {};
}

} // namespace qb
