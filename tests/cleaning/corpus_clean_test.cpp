// Cleans copies of real pages (Word exports, old hand-made sites) and checks what must hold on any
// page: the command succeeds (a UTF-16 page stays UTF-16, mark first), no end mark appears,
// every style element is closed, and the text outside tags and style sheets (of a UTF-16 page,
// decoded) is unchanged.
#include "cleaning/cleaning_command.h"
#include "pageio/file_error.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

bool startsWithUtf16Mark(const std::string& page) {
    return page.size() >= 2 &&
           ((page[0] == '\xFF' && page[1] == '\xFE') || (page[0] == '\xFE' && page[1] == '\xFF'));
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Where a style element's start tag begins at `at` (after "<" and any spaces: "style" and a
// space, CR or ">"), in a page already lowered.
bool styleStartsAt(const std::string& lowered, std::size_t at) {
    std::size_t p = at + 1;
    while (p < lowered.size() && lowered[p] == ' ') {
        ++p;
    }
    if (lowered.compare(p, 5, "style") != 0 || p + 5 >= lowered.size()) {
        return false;
    }
    const char next = lowered[p + 5];
    return next == ' ' || next == '>' || next == '\r';
}

// The page's text as the sweep sees it: everything outside "<...>" and outside style elements,
// blanks left out (a sheet cut short where a rule could begin leaves the line break before its
// old end tag behind; the text itself never changes).
std::string textOutsideTags(const std::string& page) {
    const std::string lowered = lowerAscii(page);
    std::string text;
    std::size_t i = 0;
    while (i < page.size()) {
        if (page[i] != '<') {
            if (static_cast<unsigned char>(page[i]) > 32) {
                text.push_back(page[i]);
            }
            ++i;
            continue;
        }
        std::size_t end = styleStartsAt(lowered, i) ? lowered.find("</style", i) : i;
        end = page.find('>', end);
        i = end == std::string::npos ? page.size() : end + 1;
    }
    return text;
}

// Where two texts first differ, with a little of each around it (pages are too long to print).
std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    if (at == a.size() && at == b.size()) {
        return {};
    }
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ":\n  " + a.substr(from, 120) + "\n  " +
           b.substr(from, 120);
}

std::vector<std::filesystem::path> corpusPages() {
    std::vector<std::filesystem::path> pages;
    for (const char* folder : {"word", "legacy"}) {
        for (const auto& entry : std::filesystem::directory_iterator(test::corpusDir() / folder)) {
            pages.push_back(entry.path());
        }
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

TEST(CorpusClean, RealPagesKeepTheirTextAndClosedStyleElements) {
    if (test::corpusDir().empty()) {
        GTEST_SKIP() << "the shared corpus of real pages is not beside this checkout";
    }
    for (const auto& original : corpusPages()) {
        SCOPED_TRACE(original.string());
        TempDir dir;
        const std::string before = readFile(original);
        const auto page = dir / original.filename().string();
        writeFile(page, before);

        CleaningOptions options;
        CommandSetup setup;
        CleaningCommand command(options, setup);
        const auto outcomes = command.run({page});
        ASSERT_EQ(outcomes.size(), 1u);
        // A page that comes out as it was is left untouched, without a backup.
        EXPECT_EQ(readFile(outcomes[0].status == PageStatus::unchanged
                               ? page
                               : dir / (page.filename().string() + "~")),
                  before);
        const bool wide = startsWithUtf16Mark(before);
        const std::string written = readFile(page);
        if (wide) {
            EXPECT_EQ(written.substr(0, 2), before.substr(0, 2));
        }
        const std::string after = wide ? test::decodeUtf16(written) : written;
        const std::string text = wide ? test::decodeUtf16(before) : before;
        EXPECT_EQ(after.find('\x1a'), std::string::npos);
        EXPECT_EQ(firstDifference(textOutsideTags(text), textOutsideTags(after)), "");

        const std::string lowered = lowerAscii(after);
        for (std::size_t at = lowered.find('<'); at != std::string::npos;
             at = lowered.find('<', at + 1)) {
            if (styleStartsAt(lowered, at)) {
                EXPECT_NE(lowered.find("</style>", at), std::string::npos) << "at byte " << at;
            }
        }
    }
}

} // namespace
} // namespace qb
