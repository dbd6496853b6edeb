#include "adremover/ad_block.h"

#include "adremover/windows1251.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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

// Reads the block that follows the start marker, up to and including the first of `endMarkers`,
// and finds the first source path in it (the end marker excluded). A byte is scanned once as many
// bytes as the longest end marker has follow it without completing a marker; only those are
// held, so a block of any length takes no room. False when the input ends first.
bool readBlock(TextReader& in, const std::vector<std::string>& endMarkers, SourcePathScan& scan) {
    std::size_t longest = 0;
    for (const std::string& marker : endMarkers) {
        longest = std::max(longest, marker.size());
    }
    std::string recent; // the bytes read but not scanned yet
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        recent.push_back(c);
        for (const std::string& marker : endMarkers) {
            if (recent.ends_with(marker)) {
                for (std::size_t i = 0; i + marker.size() < recent.size(); ++i) {
                    scan.feed(recent[i]);
                }
                return true;
            }
        }
        if (recent.size() == longest) {
            scan.feed(recent.front());
            recent.erase(0, 1);
        }
    }
    return false;
}

// The forms of one marker a page may hold: "<" and the text as given, then "<" and its
// Windows-1251 form where that differs.
std::vector<std::string> markerForms(const std::string& text, const std::string& text1251) {
    std::vector<std::string> forms{"<" + text};
    if (!text1251.empty() && text1251 != text) {
        forms.push_back("<" + text1251);
    }
    return forms;
}

} // namespace

AdMarkers adMarkersFromUtf8(std::string startText, std::string endText) {
    const auto otherForm = [](const std::string& text) {
        const std::optional<std::string> form = windows1251FromUtf8(text);
        return form && *form != text ? *form : std::string();
    };
    AdMarkers markers;
    markers.startText1251 = otherForm(startText);
    markers.endText1251 = otherForm(endText);
    markers.startText = std::move(startText);
    markers.endText = std::move(endText);
    return markers;
}

BlockCut cutAdBlock(TextReader& in, ByteWriter& out, const AdMarkers& markers) {
    BlockCut cut;
    // Markers are matched the way the token reads match them: a read starts afresh at every "<",
    // so a start text holding a "<" never matches, and neither does an end text holding a "<"
    // or a ">" (the search for the end stops at every ">"). A marker that ends the page counts
    // as missing.
    const std::vector<std::string> starts = markerForms(markers.startText, markers.startText1251);
    const std::vector<std::string_view> startViews(starts.begin(), starts.end());
    std::optional<std::size_t> form;
    if (markers.startText.find('<') == std::string::npos) {
        form = in.copyUntilAnyMarker(out, startViews);
    }
    if (!form || in.atEnd()) {
        cut.result = BlockSearch::startMissing;
        return cut;
    }
    std::vector<std::string> ends = markerForms(markers.endText, markers.endText1251);
    if (starts.size() == 2 && ends.size() == 2) {
        ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(1 - *form));
    }
    SourcePathScan scan;
    if (markers.endText.find_first_of("<>") != std::string::npos || !readBlock(in, ends, scan) ||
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
