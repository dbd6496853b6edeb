#pragma once

// Runs the style declaration filter over text held in a real file, as the cleaning pass does.
#include "batch/progress_gauge.h"
#include "options/cleaning_options.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"
#include "style/style_declaration_filter.h"
#include "support/temp_dir.h"

#include <cctype>
#include <string>
#include <string_view>

namespace qb::test {

struct Filtered {
    std::string written; // what the filter wrote
    std::string unread;  // the input it left for the caller
};

// The bytes left in `in` up to its end.
inline std::string unreadRest(TextReader& in) {
    std::string rest;
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        rest += c;
    }
    return rest;
}

// Filters `sheet` (the input just after a style start tag) read through a buffer of
// `bufferSize` bytes.
inline Filtered filterSheet(std::string_view sheet, const CleaningOptions& options,
                            std::size_t bufferSize, ProgressGauge& gauge) {
    TempDir dir;
    writeFile(dir / "sheet.htm", sheet);
    TextReader in(bufferSize);
    in.open(dir / "sheet.htm");
    ByteWriter out;
    out.create(dir / "out.htm");
    styleDeclarationFilter(in, out, options, gauge);
    out.close();
    Filtered result{readFile(dir / "out.htm"), unreadRest(in)};
    in.close();
    return result;
}

inline Filtered filterSheet(std::string_view sheet, const CleaningOptions& options,
                            std::size_t bufferSize = TextReader::kDefaultBufferSize) {
    ProgressGauge gauge;
    return filterSheet(sheet, options, bufferSize, gauge);
}

// A test name made of the letters and digits of `text`, other bytes as "_".
inline std::string testName(std::string_view text) {
    std::string name;
    for (char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

} // namespace qb::test
