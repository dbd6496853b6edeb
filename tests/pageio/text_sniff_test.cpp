// What tells a text page from binary data that a page's name may hide: a compressed file, an
// archive, an image, a PDF document, or bytes no text holds.
#include "pageio/file_error.h"
#include "pageio/page_checks.h"
#include "pageio/text_sniff.h"

#include <gtest/gtest.h>
#include <string>

namespace qb {
namespace {

using namespace std::string_literals;

struct SniffCase {
    const char* name;
    std::string head;
    const char* format = nullptr; // the signature found; null: none
    std::optional<std::size_t> binaryByte = std::nullopt;
};

TEST(TextSniff, TellsSignaturesAndBinaryBytesFromText) {
    const std::string longText(kTextSniffLength, 'x');
    const SniffCase cases[] = {
        {"empty", ""},
        {"a page", "<html>\r\n<p>\tText\f with a form feed</p>\n"},
        {"escape codes of a terminal", "<pre>\x1b[1mbold\x1b[0m</pre>"},
        {"Windows-1251 and UTF-8 letters", "\xcf\xf0\xe8 \xd0\x9f\xd1\x80\xd0\xb8"},
        // The end-of-file mark is the reader's to judge: at the end it is dropped.
        {"end-of-file mark", "<p>x</p>\x1a"},
        {"NUL", "<p>a\0b</p>"s, nullptr, 4},
        {"vertical tab", "a\x0b", nullptr, 1},
        {"byte 0x1F", "ab\x1f", nullptr, 2},
        {"binary byte last of those looked at", longText.substr(1) + "\x01", nullptr,
         kTextSniffLength - 1},
        {"binary byte past those looked at", longText + "\x01"},
        {"gzip", "\x1f\x8b\x08\0\0\0\0\0"s, "gzip"},
        {"zip", "PK\x03\x04\x14\0"s, "zip"},
        {"bzip2", "BZh91AY&SY\x01", "bzip2"},
        {"a text starting as bzip2's name does", "BZh, said the page"},
        {"xz",
         "\xfd"
         "7zXZ\0\0"s,
         "xz"},
        {"zstd", "\x28\xb5\x2f\xfd", "zstd"},
        {"RAR", "Rar!\x1a\x07\0"s, "RAR"},
        {"PNG", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "PNG"},
        {"GIF87a", "GIF87a", "GIF"},
        {"GIF89a", "GIF89a\x10\0"s, "GIF"},
        {"JPEG", "\xff\xd8\xff\xe0", "JPEG"},
        {"WebP", "RIFF\x24\x08\0\0WEBPVP8 "s, "WebP"},
        {"RIFF that is no WebP", "RIFF\x24\x08\0\0WAVEfmt "s, nullptr, 5},
        {"PDF with a text head", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n" + longText, "PDF"},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BinarySign> sign = binarySign(c.head);
        ASSERT_EQ(sign.has_value(), c.format != nullptr || c.binaryByte.has_value());
        if (c.format != nullptr) {
            EXPECT_STREQ(sign->format, c.format);
        } else if (c.binaryByte) {
            EXPECT_EQ(sign->format, nullptr);
            EXPECT_EQ(sign->position, *c.binaryByte);
        }
    }
}

TEST(TextSniff, RequireTextRefusesBinaryDataButNotWidePages) {
    for (const std::string& wide : {"\xff\xfe<\0p\0>\0"s, "\xfe\xff\0<\0p\0>"s,
                                    "\xff\xfe\0\0<\0\0\0"s, "\0\0\xfe\xff\0\0\0<"s}) {
        EXPECT_NO_THROW(requireText("wide.htm", wide));
    }
    try {
        requireText("x.html.gz", "\x1f\x8b\x08\0"s);
        ADD_FAILURE() << "a gzip file taken for text";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), PageErrc::notText);
        EXPECT_EQ(error.action(), FileAction::read);
        EXPECT_EQ(error.path(), "x.html.gz");
        EXPECT_STREQ(error.detail().format, "gzip");
    }
    try {
        requireText("rand.htm", "<p>\x02</p>");
        ADD_FAILURE() << "binary data taken for text";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), PageErrc::notText);
        EXPECT_EQ(error.detail().format, nullptr);
        EXPECT_EQ(error.detail().bytePosition, 3u);
    }
}

} // namespace
} // namespace qb
