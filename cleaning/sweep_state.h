#pragma once

#include "batch/progress_gauge.h"
#include "options/cleaning_options.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <filesystem>
#include <string>

namespace qb {

class LinkReport;
class LinkProber;
struct SelectorTables;
struct AttributeKeeping;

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

    char current = 0; // the last character read by the sweep or a rule
    // The tag name as read. It is a view into the reader's buffer, or into nameStore when the
    // name had to be read byte by byte, so it is only valid until the input is read further:
    // a rule that needs it after that keeps a copy.
    std::string_view tagName;
    std::string nameStore;
    char terminator = 0;  // what ended the name: space, ">", CR or the end mark
    bool handled = false; // an element rule took the current tag

    // The name as written back: empty when the name's first character is ">" (only the first
    // character can be one), the whole name otherwise.
    std::string_view nameAsRead() const {
        return !tagName.empty() && tagName.front() == '>' ? std::string_view() : tagName;
    }

    // Reads and writes characters up to and including the next ">" (or to the end).
    void copyThroughTagEnd();
    // Reads characters without writing them up to and including the next ">" (or to the end).
    void skipThroughTagEnd();
    // Reads the rest of a tag attribute by attribute, writing those `keeping` keeps and, when the
    // tag ends before the input, its ">".
    void keepThroughTagEnd(const AttributeKeeping& keeping);
    // Writes the terminator unless it is the end mark, which is never written.
    void writeTerminator();
    // Writes the tag as it came: the name as read, the terminator and, unless that was ">",
    // everything up to and including the next ">".
    void copyTagUnchanged();
};

} // namespace qb
