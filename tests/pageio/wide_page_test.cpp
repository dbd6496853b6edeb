// Pages in UTF-16 and UTF-32: read as UTF-8 and written back in their own encoding through
// buffers of every size, and refused, left as they were with nothing beside them, when their
// bytes break the encoding their mark names or text follows an end mark; a new text that is not
// UTF-8 is never written.
#include "cleaning/cleaning_command.h"
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using namespace std::string_literals;
using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Latin, Cyrillic, a CJK character and two outside the basic plane (surrogate pairs in UTF-16).
const std::string kText = "<p class=x>Abc \xD0\x96\xD0\xB8\xD0\xB2 \xE6\xBC\xA2 "
                          "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF</p>\r\n";

// Turns a form's name into the value that TextReader and ByteWriter take. A name other than the
// first three comes out as utf32be, so a form added to wideForms() needs a branch of its own here.
WideEncoding encodingNamed(std::string_view name) {
    return name == "UTF-16LE"   ? WideEncoding::utf16le
           : name == "UTF-16BE" ? WideEncoding::utf16be
           : name == "UTF-32LE" ? WideEncoding::utf32le
                                : WideEncoding::utf32be;
}

TEST(WidePage, ReadsAsUtf8AndWritesBackThroughBuffersOfEverySize) {
    for (const auto& form : test::wideForms()) {
        // Sizes 1, 3 and 7 are no multiples of 2 or 4, so code units get split between one buffer
        // and the next. 65536 is far more than the longest page here: kText is 29 characters, 120
        // bytes in UTF-32 with its mark.
        for (const std::size_t buffer : {1u, 3u, 7u, 65536u}) {
            SCOPED_TRACE(std::string(form.name) + ", buffer " + std::to_string(buffer));
            TempDir dir;
            const std::string page = test::encodeWide(kText, form);
            writeFile(dir / "page.htm", page);
            // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so telling the
            // two apart takes more than the first two bytes.
            EXPECT_EQ(encodingByMark(page), encodingNamed(form.name));
            TextReader in(buffer);
            in.open(dir / "page.htm");
            // Set after open and before the first readChar, so the loop below sees UTF-8 only. The
            // mark is not part of what is read: `read` has to equal kText, which has none.
            in.decodeAs(encodingNamed(form.name));
            ByteWriter out(buffer);
            out.create(dir / "out.htm");
            out.encodeAs(encodingNamed(form.name));
            std::string read;
            for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
                read.push_back(c);
                // Bytes go over singly, so the writer gets a character such as \xD0\x96 in two
                // calls and can encode it only after the second.
                out.writeByte(c);
            }
            out.close();
            EXPECT_EQ(read, kText);
            EXPECT_EQ(readFile(dir / "out.htm"), page);
            // Counts encoded bytes, mark included, and not the UTF-8 bytes passed in: the 40 bytes
            // of kText make 64 in UTF-16.
            EXPECT_EQ(out.bytesWritten(), page.size());
        }
    }
}

// `page` is a std::string built from ""s literals because the pages contain zero bytes, at which a
// plain C string would end.
struct Refusal {
    const char* name;
    std::string page;
    const char* where; // the position named in the error
    PageErrc code = PageErrc::invalidText;
};

// Positions count from 0 at the start of the file, mark included, and name the start of the broken
// unit. In the first row FF FE 3C 00 70 the lone 70 is byte 4. For an end mark inside the text it
// is the mark's own position, not that of the text after it.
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
            // ADD_FAILURE records the failure and goes on, so the two checks of the folder below
            // run whether or not the page was refused.
            ADD_FAILURE() << "the page was not refused";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(refusal.where), std::string::npos) << e.what();
            EXPECT_EQ(e.code(), refusal.code);
        }
        EXPECT_EQ(readFile(dir / "wide.htm"), refusal.page);
        EXPECT_EQ(listFolder(dir.path()), "wide.htm");
    }
}

// `where` is a position in the UTF-8 text handed to the writer, the same for each target encoding.
struct BadText {
    const char* name;
    std::string text;
    const char* where;
};

// Overlong forms are refused although they would decode: C1 A1 gives 0x61, the letter a. A letter
// cut by another character is reported at the byte that breaks it, D0 3C at byte 1, while one cut
// by the end is reported at its first byte, ab E6 BC at byte 2.
TEST(WidePage, ANewTextThatIsNotUtf8IsNeverWritten) {
    const std::vector<BadText> texts{
        {"continuation byte first", "ab\x80"s, "byte 2"},
        {"two bytes for an ASCII letter", "a\xC1\xA1"s, "byte 1"},
        {"three bytes for a two-byte letter", "\xE0\x81\xBF"s, "byte 0"},
        {"a surrogate", "ab\xED\xA0\x80"s, "byte 2"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"s, "byte 0"},
        {"a byte never in UTF-8", "a\xF8"s, "byte 1"},
        {"a letter cut by a new one", "\xD0<"s, "byte 1"},
        {"a letter cut by the end", "ab\xE6\xBC"s, "byte 2"},
    };
    for (const auto& form : test::wideForms()) {
        for (const auto& bad : texts) {
            SCOPED_TRACE(std::string(form.name) + ": " + bad.name);
            TempDir dir;
            // Two bytes are less than one UTF-32 character, so the error has to be found with the
            // smallest of room for output.
            ByteWriter out(2);
            out.create(dir / "out.htm");
            out.encodeAs(encodingNamed(form.name));
            try {
                out.writeChars(bad.text);
                // Inside the try as well, because a letter cut by the end shows only here: until
                // close() the missing bytes could still come in another write.
                out.close();
                ADD_FAILURE() << "the text was written";
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find(bad.where), std::string::npos) << e.what();
            }
            // Reached after a refusal and after a recorded failure alike, while the folder still
            // exists: `dir` is declared before `out` and so is destroyed after it.
            out.abandon();
        }
    }
}

} // namespace
} // namespace qb
