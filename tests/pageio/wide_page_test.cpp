// Pages in UTF-16 and UTF-32: read as UTF-8 and written back in their own encoding through
// buffers of every size; a new text that is not UTF-8 is never written. (A page that breaks its
// encoding is refused by a command: tests/cleaning/wide_page_refusal_test.cpp.)
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using namespace std::string_literals;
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
