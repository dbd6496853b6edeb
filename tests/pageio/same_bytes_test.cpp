// The comparison of a new text with a page, piece by piece: equal only when every byte is, at any
// offset, across the pieces' edges too.
#include "pageio/file_error.h"
#include "pageio/same_bytes.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace qb::test {
namespace {

// The edge cases in comparisons() are placed by this length; if the comparison reads pieces of
// another length, they still pass but no longer fall on its edges.
constexpr std::size_t kComparedPiece = 64 * 1024;

struct Comparison {
    const char* name;
    std::string page;
    std::string text;
};

std::string patterned(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The period of 23 does not divide the piece length, so neighbouring pieces differ: byte 0
        // is 'a', byte 65536 is 'j' (65536 % 23 = 9).
        text[i] = static_cast<char>('a' + i % 23);
    }
    return text;
}

std::string changedAt(std::string text, std::size_t at) {
    // Flipping the lowest bit always gives a different byte and keeps the size; at must be below
    // text.size().
    text[at] = static_cast<char>(text[at] ^ 1);
    return text;
}

std::vector<Comparison> comparisons() {
    // Three full pieces and a tail of 17 bytes, 196625 in all, so the last read is a short one.
    const std::string large = patterned(3 * kComparedPiece + 17);
    return {
        {"BothEmpty", "", ""},
        {"Same", "<p>x</p>", "<p>x</p>"},
        {"SameAcrossPieces", large, large},
        {"Longer", "<p>x</p>", "<p>x</p>\n"},
        {"Shorter", "<p>x</p>", "<p>x"},
        {"FirstByte", large, changedAt(large, 0)},
        {"LastByteOfAPiece", large, changedAt(large, kComparedPiece - 1)},
        {"FirstByteOfAPiece", large, changedAt(large, 2 * kComparedPiece)},
        {"LastByte", large, changedAt(large, large.size() - 1)},
    };
}

TEST(SameBytes, AreEqualExactlyWhenEveryByteIs) {
    for (const Comparison& c : comparisons()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "page.htm", c.page);
        writeFile(dir / "new.htm", c.text);
        // The expected answer comes from the strings in memory, so a new case needs no result of
        // its own.
        const bool same = c.page == c.text;
        EXPECT_EQ(fileHolds(dir / "page.htm", c.text), same);
        EXPECT_EQ(sameFiles(dir / "page.htm", dir / "new.htm"), same);
        // The descriptors' own positions are not moved.
        const int page = ::open((dir / "page.htm").c_str(), O_RDONLY);
        const int text = ::open((dir / "new.htm").c_str(), O_RDONLY);
        // sameBytes takes one size for both files, so "Longer" (8 against 9 bytes) and "Shorter"
        // skip it.
        if (c.page.size() == c.text.size()) {
            EXPECT_EQ(sameBytes(page, "page", text, "new", c.page.size()), same);
        }
        EXPECT_EQ(::lseek(page, 0, SEEK_CUR), 0);
        ::close(page);
        ::close(text);
    }
}

TEST(SameBytes, AFileThatCannotBeOpenedIsAnError) {
    TempDir dir;
    writeFile(dir / "page.htm", "x");
    EXPECT_THROW(fileHolds(dir / "missing.htm", "x"), FileError);
    // The first file exists here, so the error has to come from opening the second.
    EXPECT_THROW(sameFiles(dir / "page.htm", dir / "missing.htm"), FileError);
}

} // namespace
} // namespace qb::test
