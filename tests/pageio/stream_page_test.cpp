// A page read from a stream that cannot be read twice (a pipe, as standard input often is): its
// byte-order mark is looked at ahead, and the page still reads whole from its first byte, as
// UTF-8 when it is wide, through buffers of every size.
#include "pageio/page_checks.h"
#include "pageio/text_reader.h"
#include "support/wide_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qb {
namespace {

using namespace std::string_literals;

// A pipe holding `bytes` (fewer than the pipe takes), its writing end closed.
class FilledPipe {
  public:
    explicit FilledPipe(std::string_view bytes) {
        EXPECT_EQ(::pipe(fds_), 0);
        EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds_[1]);
    }
    ~FilledPipe() { ::close(fds_[0]); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;
    int readEnd() const noexcept { return fds_[0]; }

  private:
    int fds_[2] = {-1, -1};
};

std::string readAll(TextReader& in) {
    std::string text;
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        text += c;
    }
    return text;
}

struct StreamCase {
    const char* name;
    std::string bytes;
    WideEncoding encoding;
    std::string text; // as the rules read it
};

TEST(StreamPage, TheMarkIsLookedAtAndThePageStillReadsWhole) {
    const std::string text = "<p>Abc \xD0\x96\xD0\xB8 \xF0\x9F\x98\x80</p>\r\n";
    std::vector<StreamCase> cases = {
        {"single bytes", "<p>\xcf\xf0\xe8</p>", WideEncoding::none, "<p>\xcf\xf0\xe8</p>"},
        {"shorter than a mark", "\xff", WideEncoding::none, "\xff"},
        {"empty", "", WideEncoding::none, ""},
        {"a UTF-8 mark", "\xef\xbb\xbf<p>", WideEncoding::none, "\xef\xbb\xbf<p>"},
        {"nothing but an end mark", "\x1a", WideEncoding::none, ""},
        {"UTF-16LE", test::encodeWide(text, test::wideForms()[0]), WideEncoding::utf16le, text},
        {"UTF-16BE", test::encodeWide(text, test::wideForms()[1]), WideEncoding::utf16be, text},
        {"UTF-32LE", test::encodeWide(text, test::wideForms()[2]), WideEncoding::utf32le, text},
        {"UTF-32BE", test::encodeWide(text, test::wideForms()[3]), WideEncoding::utf32be, text},
        {"UTF-16LE ending with an end mark", "\xff\xfe<\0\x1a\0"s, WideEncoding::utf16le, "<"},
        {"UTF-16LE with 1A inside a character", "\xff\xfe\x1a\x04<\0"s, WideEncoding::utf16le,
         "\xD0\x9A<"},
    };
    for (const StreamCase& c : cases) {
        for (const std::size_t buffer : {1u, 3u, 65536u}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer));
            FilledPipe pipe(c.bytes);
            TextReader in(buffer);
            in.attach(pipe.readEnd(), "standard input");
            const WideEncoding encoding = streamEncoding(in);
            EXPECT_EQ(encoding, c.encoding);
            in.decodeAs(encoding);
            EXPECT_EQ(readAll(in), c.text);
            in.close();
            if (c.text.find('\x1a') == std::string::npos &&
                c.bytes.find('\x1a') == std::string::npos) {
                EXPECT_EQ(in.bytesTaken(), c.bytes.size());
            }
        }
    }
}

} // namespace
} // namespace qb
