#include "adremover/ad_block.h"

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstdint>

namespace qb {

namespace {

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Finds the first source path of a block read a byte at a time: the first "src" or "SRC", the
// first quote after it (double quote or apostrophe), then the path up to the next quote of
// either kind or through the first ">". Only the path is kept, never the block.
class SourcePathScan {
  public:
    void feed(char c) {
        switch (state_) {
        case State::name:
            name_ = (name_ << 8 | static_cast<unsigned char>(c)) & 0xFFFFFF;
            if (name_ == kLowerName || name_ == kUpperName) {
                state_ = State::quote;
            }
            return;
        case State::quote:
            if (isQuote(c)) {
                state_ = State::path;
            }
            return;
        case State::path:
            if (!isQuote(c)) {
                path_.push_back(c);
            }
            if (isQuote(c) || c == '>') {
                state_ = State::found;
            }
            return;
        case State::found:
            return;
        }
    }

    // The path, or an empty text when the block read has none that ends inside it.
    std::string result() && { return state_ == State::found ? std::move(path_) : std::string(); }

  private:
    enum class State { name, quote, path, found };
    static constexpr std::uint32_t kLowerName = 's' << 16 | 'r' << 8 | 'c';
    static constexpr std::uint32_t kUpperName = 'S' << 16 | 'R' << 8 | 'C';

    State state_ = State::name;
    std::uint32_t name_ = 0; // the last three bytes read
    std::string path_;
};

// Reads the block that follows the start marker, up to and including the end marker, and finds
// the first source path in it (the end marker excluded). A byte is scanned once as many bytes
// as the end marker has follow it without completing the marker; only those are held, so a block
// of any length takes no room. False when the input ends first.
bool readBlock(TextReader& in, std::string_view endMarker, SourcePathScan& scan) {
    std::string recent; // the bytes read but not scanned yet
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        recent.push_back(c);
        if (recent.size() == endMarker.size()) {
            if (recent == endMarker) {
                return true;
            }
            scan.feed(recent.front());
            recent.erase(0, 1);
        }
    }
    return false;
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
    SourcePathScan scan;
    if (markers.endText.find_first_of("<>") != std::string::npos || !readBlock(in, end, scan) ||
        in.atEnd()) {
        cut.result = BlockSearch::endMissing;
        return cut;
    }
    in.readChar(); // the ">" that closes the end comment goes with the block
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        out.writeByte(c);
    }
    cut.result = BlockSearch::cut;
    cut.namedPath = std::move(scan).result();
    return cut;
}

std::string firstSourcePath(std::string_view block) {
    SourcePathScan scan;
    for (const char c : block) {
        scan.feed(c);
    }
    return std::move(scan).result();
}

} // namespace qb
