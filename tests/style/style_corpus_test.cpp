// The style declaration filter over every style element of the real pages of the corpus.
#include "options/property_table.h"
#include "style/letter_case.h"
#include "style_filter_harness.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace qb {
namespace {

using test::corpusDir;
using test::readFile;
using test::TempDir;
using test::unreadRest;

bool startsWithFolded(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (asciiLower(text[i]) != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

// Offsets just after the ">" of every style start tag of the page.
std::vector<std::size_t> sheetStarts(std::string_view page) {
    std::vector<std::size_t> starts;
    for (std::size_t at = page.find('<'); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        const std::string_view tag = page.substr(at);
        if (!startsWithFolded(tag, "<style") || tag.size() <= 6 ||
            (tag[6] != '>' && static_cast<unsigned char>(tag[6]) > 32)) {
            continue;
        }
        const std::size_t close = page.find('>', at);
        if (close != std::string_view::npos) {
            starts.push_back(close + 1);
        }
    }
    return starts;
}

CleaningOptions everythingKept() {
    CleaningOptions options;
    for (const PropertySwitch& entry : propertySwitches()) {
        options.*entry.member = true;
    }
    options.removeStyleImports = false;
    return options;
}

// Where the end tag of the sheet that starts at `start` begins, or the page's end.
std::size_t endTagAt(std::string_view page, std::size_t start) {
    for (std::size_t at = page.find("</", start); at != std::string_view::npos;
         at = page.find("</", at + 1)) {
        if (startsWithFolded(page.substr(at), "</style")) {
            return at;
        }
    }
    return page.size();
}

// Filters the sheet that starts at `start` and checks what must hold on any page: the filter
// writes no end mark and reads no further than the "<" of the sheet's end tag. (A "<" that
// stands between rules ends the sheet earlier.)
void checkSheet(const std::filesystem::path& page, std::string_view text, std::size_t start,
                const CleaningOptions& options, const std::filesystem::path& outPath) {
    TextReader in;
    in.open(page);
    for (std::size_t i = 0; i < start; ++i) {
        in.readChar();
    }
    ByteWriter out;
    out.create(outPath);
    ProgressGauge gauge;
    styleDeclarationFilter(in, out, options, gauge);
    out.close();
    const std::string written = readFile(outPath);
    const std::size_t consumed = text.size() - unreadRest(in).size();
    EXPECT_EQ(written.find('\x1a'), std::string::npos) << page << " at " << start;
    EXPECT_LE(consumed, endTagAt(text, start) + 1) << page << " at " << start;
}

TEST(StyleCorpus, EverySheetEndsAtItsEndTag) {
    const std::filesystem::path corpus = corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "no corpus of real pages in this checkout";
    }
    TempDir dir;
    const CleaningOptions defaults;
    const CleaningOptions everything = everythingKept();
    int sheets = 0;
    for (const char* folder : {"word", "legacy"}) {
        for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
            std::string page = readFile(entry.path());
            page.resize(std::min(page.size(), page.find('\x1a'))); // the reader stops there
            for (std::size_t start : sheetStarts(page)) {
                checkSheet(entry.path(), page, start, defaults, dir / "out.htm");
                checkSheet(entry.path(), page, start, everything, dir / "out.htm");
                ++sheets;
            }
        }
    }
    EXPECT_GT(sheets, 0);
}

} // namespace
} // namespace qb
