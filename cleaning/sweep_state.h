#pragma once

#include "batch/progress_gauge.h"
#include "cleaning/open_spans.h"
#include "options/cleaning_options.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qb {

class LinkReport;
class LinkProber;
struct SelectorTables;

// A tag longer than this is not cut down: it is copied as it stands, so that a page whose quote
// never closes is not held in memory whole.
inline constexpr std::size_t kLongestReducedTag = 16 * 1024 * 1024;

// What a sweep and the element rules it calls share while one page is read: the streams, the
// switches, the gauge and the link report, and the state of the tag being handled.
struct SweepState {
    SweepState(TextReader& input, ByteWriter& output, const CleaningOptions& switches,
               ProgressGauge& progress)
        : in(input), out(output), options(switches), gauge(progress) {}

    TextReader& in;
    ByteWriter& out;
    const CleaningOptions& options;
    ProgressGauge& gauge;
    LinkReport* report = nullptr; // open only while links are checked
    LinkProber* prober = nullptr; // asked only while links are checked
    std::filesystem::path pageFolder;
    SelectorTables* tables = nullptr; // records classes while style overrides are removed
    OpenSpans openSpans;              // while span tags are removed

    char current = 0; // the last character read by the sweep or a rule
    // The tag name as read. It is a view into the reader's buffer, or into nameStore when the
    // name had to be read byte by byte, so it is only valid until the input is read further:
    // a rule that needs it after that keeps a copy.
    std::string_view tagName;
    std::string nameStore;
    char terminator = 0;  // what ended the name: a blank, ">" or the end mark
    bool handled = false; // an element rule took the current tag
    // A "<" (or "</") that is text was just written and the next tag follows it at once; and
    // whether the tag being handled is that one: dropping it would let the "<" start a tag.
    bool textBracketPending = false;
    bool followsTextBracket = false;

    // The name as written back: empty when the name's first character is ">" (only the first
    // character can be one), the whole name otherwise.
    std::string_view nameAsRead() const {
        return !tagName.empty() && tagName.front() == '>' ? std::string_view() : tagName;
    }

    // Reads and writes the rest of a tag through the ">" that ends it (or to the end), a quoted
    // value running through its closing quote.
    void copyThroughTagEnd();
    // Reads the rest of a tag through the ">" that ends it (or to the end) without writing it.
    void skipThroughTagEnd();
    // The rest of the tag, from the reader's place through the ">" that ends it, buffered whole
    // and not yet read; nullopt when the page ends inside the tag or the tag is longer than
    // kLongestReducedTag. Views of buffered bytes taken before, the tag name's among them, are no
    // longer valid.
    std::optional<std::string_view> wholeTagRest();
    // Consumes the bytes of a whole tag rest; the tag is done.
    void finishTag(std::string_view rest);
    // Writes the terminator and copies the rest of the tag as it stands: for a tag that a rule
    // would cut down but that wholeTagRest could not give.
    void copyRestAsItStands();
    // Writes the terminator unless it is the end mark, which is never written.
    void writeTerminator();
    // Writes the tag as it came: the name as read, the terminator and, unless that was ">",
    // everything up to and including the next ">".
    void copyTagUnchanged();
};

} // namespace qb
