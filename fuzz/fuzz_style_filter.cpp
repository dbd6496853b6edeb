// The style declaration filter alone, over the text that follows a style start tag.
//
// Input: 8 bytes of switches, then the sheet.
//   bits 0..52  the property switches, in the order of the property table
//   bit 53      "все элементы" (every property switch goes on)
//   bit 54      remove imported styles (at-rules)
//
// Invariants: nothing written holds a byte 26; a sheet without its end tag ("</style" in any
// letter case) never ends, so nothing of it is written and all of it is read; reading one byte at a
// time writes the same and leaves the same rest unread; the gauge stays in 0..100; and the time per
// byte stays bounded; what it writes comes out the same when filtered again.
#include "batch/progress_gauge.h"
#include "fuzz_support.h"
#include "options/cleaning_options.h"
#include "options/property_table.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"
#include "style/style_declaration_filter.h"
#include "support/visible_text.h"

namespace {

using namespace qb;
using namespace qb::fuzz;

constexpr std::size_t kSwitchBytes = 8;

struct Filtered {
    std::string written;
    std::string unread; // what the filter left for the caller
};

CleaningOptions parseSwitches(std::string_view input) {
    SwitchBits bits(input.substr(0, kSwitchBytes));
    CleaningOptions options;
    for (const PropertySwitch& entry : propertySwitches()) {
        options.*entry.member = bits.next();
    }
    options.keepAllProperties = bits.next();
    selectAllProperties(options);
    options.removeStyleImports = bits.next();
    return options;
}

class GaugeCheck : public ProgressSink {
  public:
    void progressChanged(int position) override {
        require(position >= 0 && position <= 100, "the gauge left 0..100");
    }
};

Filtered filter(std::string_view sheet, const CleaningOptions& options, std::size_t bufferSize,
                bool readRest) {
    const std::filesystem::path folder = freshFolder("filter");
    writeFile(folder / "sheet.htm", sheet);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(folder / "sheet.htm");
    out.create(folder / "out.htm");
    GaugeCheck sink;
    ProgressGauge gauge(&sink);
    styleDeclarationFilter(in, out, options, gauge);
    out.close();
    Filtered filtered{readFile(folder / "out.htm"), {}};
    if (readRest) {
        for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
            filtered.unread += c;
        }
    }
    in.close();
    return filtered;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScratchScope scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const CleaningOptions options = parseSwitches(input);
    // A byte 26 before the end refuses the page before any sheet is read.
    const std::string_view sheet =
        beforeEndMark(size > kSwitchBytes ? input.substr(kSwitchBytes) : "");

    const Filtered whole = filter(sheet, options, TextReader::kDefaultBufferSize, true);
    require(!holdsEndMark(whole.written), "the filtered sheet holds byte 26");
    require(!holdsEndMark(whole.unread), "the rest after the sheet holds byte 26");
    if (test::visible_text_detail::findFolded(sheet, "</style", 0) == std::string_view::npos) {
        require(whole.written.empty() && whole.unread.empty(),
                "a sheet without its end tag wrote something or left something unread");
    }
    if (!whole.written.empty()) {
        // What the filter writes is a sheet it reads back as it stands: a page cleaned twice
        // comes out as it did once.
        const Filtered again =
            filter(whole.written + "</style>", options, TextReader::kDefaultBufferSize, false);
        require(again.written == whole.written, "filtering the filtered sheet changed it");
    }
    const Filtered bytewise = filter(sheet, options, 1, true);
    require(bytewise.written == whole.written,
            "reading one byte at a time writes another sheet than reading it whole");
    require(bytewise.unread == whole.unread,
            "reading one byte at a time leaves another rest than reading it whole");

    if (scaleCheckDue(input)) {
        // Without its "<" the repeated text is one long sheet, ended only after the last copy.
        std::string body(sheet);
        std::erase(body, '<');
        checkLinearTime(body, [&](std::string_view page) {
            filter(std::string(page) + "</style>", options, TextReader::kDefaultBufferSize, false);
        });
    }
    return 0;
}
