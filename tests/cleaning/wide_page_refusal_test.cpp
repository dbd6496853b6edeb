// Pages in UTF-16 and UTF-32 whose bytes break the encoding their mark names, or where text
// follows an end mark: the cleaning command refuses them with the position of the first bad
// byte, and leaves them as they were with nothing beside them.
#include "cleaning/cleaning_command.h"
#include "pageio/file_error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qb {
namespace {

using namespace std::string_literals;
using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

struct Refusal {
    const char* name;
    std::string page;
    const char* where; // the position named in the error
    PageErrc code = PageErrc::invalidText;
};

TEST(WidePage, PagesThatBreakTheirEncodingAreRefusedAndLeftAlone) {
    const std::vector<Refusal> refusals{
        {"UTF-16LE odd byte count", "\xFF\xFE<\0p"s, "byte 4"},
        {"UTF-16BE odd byte count", "\xFE\xFF\0<\0p\0"s, "byte 6"},
        {"UTF-16LE high surrogate before a letter",
         "\xFF\xFE"
         "a\0\0\xD8"
         "b\0"s,
         "byte 4"},
        {"UTF-16BE high surrogate at the end", "\xFE\xFF\0a\xD8\0"s, "byte 4"},
        {"UTF-16LE low surrogate alone",
         "\xFF\xFE"
         "a\0\0\xDC"s,
         "byte 4"},
        {"UTF-16BE two high surrogates", "\xFE\xFF\xD8\0\xD8\0\xDC\0"s, "byte 2"},
        {"UTF-32LE past U+10FFFF",
         "\xFF\xFE\0\0"
         "a\0\0\0\0\0\x11\0"s,
         "byte 8"},
        {"UTF-32BE past U+10FFFF", "\0\0\xFE\xFF\x7F\0\0\0"s, "byte 4"},
        {"UTF-32BE surrogate value", "\0\0\xFE\xFF\0\0\xDF\xFF"s, "byte 4"},
        {"UTF-32LE cut short",
         "\xFF\xFE\0\0"
         "a\0\0\0b\0"s,
         "byte 8"},
        {"UTF-16LE only a mark", "\xFF\xFE"s, "byte 2"},
        {"UTF-16BE only a mark", "\xFE\xFF"s, "byte 2"},
        {"UTF-32LE only a mark", "\xFF\xFE\0\0"s, "byte 4"},
        {"UTF-32BE only a mark", "\0\0\xFE\xFF"s, "byte 4"},
        // U+001A may only end a page, as a byte 26 may only end a page read as it stands.
        {"UTF-16LE text after U+001A", "\xFF\xFE<\0\x1a\0p\0"s, "byte 4", PageErrc::endMarkInside},
        {"UTF-32BE text after U+001A", "\0\0\xFE\xFF\0\0\0\x1a\0\0\0p"s, "byte 4",
         PageErrc::endMarkInside},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        TempDir dir;
        writeFile(dir / "wide.htm", refusal.page);
        CleaningOptions options;
        CommandSetup setup;
        try {
            CleaningCommand(options, setup).run({dir / "wide.htm"});
            ADD_FAILURE() << "the page was not refused";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(refusal.where), std::string::npos) << e.what();
            EXPECT_EQ(e.code(), refusal.code);
        }
        EXPECT_EQ(readFile(dir / "wide.htm"), refusal.page);
        EXPECT_EQ(listFolder(dir.path()), "wide.htm");
    }
}

} // namespace
} // namespace qb
