// The file mask of the page lists, which the desktop program's file list and the command line's
// folder walks share.
#include "pageio/file_mask.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

struct MaskCase {
    // The mask is read as a C string, so the rows that pass kDefaultPageMask.data() need that text
    // to end in a zero byte.
    const char* mask;
    const char* name;
    bool matches;
};

TEST(FileMask, MatchesWholeNamesByAnyOfItsPatterns) {
    // The later rows fix the pattern syntax: a class ignores case as well ("b.TXS" fits
    // "?.tx[st]"), "!" negates a class, a backslash makes the star literal, and empty patterns
    // around semicolons are skipped.
    const MaskCase cases[] = {
        {kDefaultPageMask.data(), "a.php", true},
        {kDefaultPageMask.data(), "a.htm", true},
        {kDefaultPageMask.data(), "a.html", true},
        {kDefaultPageMask.data(), "a.htm~", true}, // "*.htm*": backups are told apart elsewhere
        {kDefaultPageMask.data(), "A.PHP", true},
        {kDefaultPageMask.data(), "a.txt", true},
        {kDefaultPageMask.data(), ".htm", true},
        {kDefaultPageMask.data(), "a.phpx", false},
        {kDefaultPageMask.data(), "a.php~", false},
        {kDefaultPageMask.data(), "a.doc", false},
        {kDefaultPageMask.data(), "htm", false},
        {"?.tx[st]", "b.TXS", true},
        {"?.tx[st]", "bb.txt", false},
        {"[!a]*", "a.htm", false},
        {"[!a]*", "b.htm", true},
        {"a\\*", "a*", true},
        {"a\\*", "ab", false},
        {"*.htm;;", "x.htm", true},
        {";*.php", "x.php", true},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(FileMask(c.mask).matches(c.name), c.matches) << c.mask << " " << c.name;
    }
}

TEST(FileMask, WithoutAPatternMatchesNothing) {
    for (const char* mask : {"", ";", ";;;"}) {
        const FileMask empty(mask);
        EXPECT_TRUE(empty.empty()) << mask;
        EXPECT_FALSE(empty.matches("a.htm")) << mask;
        EXPECT_FALSE(empty.matches("")) << mask;
    }
    // A default-constructed mask is not the same as an empty one: it holds at least one pattern,
    // while FileMask("") holds none.
    EXPECT_FALSE(FileMask().empty());
}

} // namespace
} // namespace qb
