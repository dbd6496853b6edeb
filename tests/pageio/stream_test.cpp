// Page streams and token reads, on real files in a temporary folder.
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"
#include "pageio/text_reader.h"
#include "pageio/token_reads.h"
#include "support/temp_dir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Reader and writer over files of a temporary folder; the reader's buffer size is a parameter
// so every case also runs with one-byte reads, where every refill boundary is crossed.
class Streams : public ::testing::TestWithParam<std::size_t> {
  protected:
    void openInput(std::string_view bytes) {
        writeFile(dir / "in", bytes);
        in.open(dir / "in");
        out.create(dir / "out");
    }
    std::string written() {
        out.close();
        return readFile(dir / "out");
    }

    // Declared before the streams, so the folder outlives the reader and writer that use its
    // files.
    TempDir dir;
    TextReader in{GetParam()};
    ByteWriter out{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BufferSizes, Streams, ::testing::Values(1, 3, 128, 65536));

// A tag name ends as a browser ends it; reading nothing, whatever the answer.
TEST_P(Streams, ATagNameComesNextOnlyWhereABrowserEndsIt) {
    const struct {
        std::string_view bytes;
        bool named;
    } cases[] = {{"/style>", true}, {"/STYLE >", true},  {"/Style\n", true}, {"/style/", true},
                 {"/style", true},  {"/styles>", false}, {"/styl", false},   {"/style-x>", false}};
    for (const auto& c : cases) {
        TempDir here;
        writeFile(here / "in", c.bytes);
        TextReader reader(GetParam());
        reader.open(here / "in");
        EXPECT_EQ(reader.comesNextAsName("/style"), c.named) << c.bytes;
        EXPECT_EQ(reader.readChar(), '/') << c.bytes;
    }
}

// The end is a lasting state: reading again gives the mark again, and skipBlanks reports it by
// returning true.
TEST_P(Streams, EmptyInputIsAtEndAndReadsTheEndMark) {
    openInput("");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.readChar(), kEndMark);
    EXPECT_EQ(in.readChar(), kEndMark);
    EXPECT_TRUE(in.skipBlanks());
}

// With the 26 still unread atEnd() is already true, so a loop on atEnd() and a loop on kEndMark
// stop at the same place. Token reads see the end there too and return an empty token.
TEST_P(Streams, ByteTwentySixAtThePagesEndIsNotRead) {
    openInput("ab\x1a");
    EXPECT_EQ(in.readChar(), 'a');
    EXPECT_EQ(in.readChar(), 'b');
    EXPECT_TRUE(in.atEnd());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.readChar(), kEndMark);
    }
    EXPECT_EQ(scanToken(in, 3, 'c', 'c'), "");
}

// A byte 26 with anything after it is no end mark but a sign of a binary or damaged file: reading
// stops with an error that says where, instead of cutting the page there.
TEST_P(Streams, ByteTwentySixBeforeThePagesEndIsRefused) {
    // The first literal is split because "\x1acd" would be read as one long hex escape.
    for (const std::string bytes : {"ab\x1a"
                                    "cd",
                                    "ab\x1a\x1a", "ab\x1a\n"}) {
        SCOPED_TRACE(bytes);
        TempDir here;
        writeFile(here / "in", bytes);
        TextReader reader(GetParam());
        reader.open(here / "in");
        try {
            while (reader.readChar() != kEndMark) {
            }
            ADD_FAILURE() << "read to the end";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), PageErrc::endMarkInside);
            EXPECT_EQ(error.action(), FileAction::read);
            // Positions count from zero, so with "ab" at 0 and 1 the byte is at 2. In a three-byte
            // buffer it comes last, and only a further read shows that more follows.
            EXPECT_EQ(error.detail().bytePosition, 2u);
            EXPECT_EQ(error.path(), here / "in");
        }
    }
}

TEST_P(Streams, EveryByteValueComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b != 26) {
            all.push_back(static_cast<char>(b));
        }
    }
    // These line ends, one whole and one bare carriage return, show that no newline translation
    // takes place; 255 values plus these make 258 bytes.
    all += "\r\n\r";
    openInput(all);
    std::string got;
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        got.push_back(c);
    }
    EXPECT_EQ(got, all);
}

// Blanks include control characters such as \x01 as well as space, tab and line ends. The result
// tells whether the end was reached, so it is true only on the last call, with nothing left after
// y.
TEST_P(Streams, SkipBlanksStopsBeforeTheFirstVisibleCharacter) {
    openInput(" \t\r\n\x01x y");
    EXPECT_FALSE(in.skipBlanks());
    EXPECT_EQ(in.readChar(), 'x');
    EXPECT_FALSE(in.skipBlanks());
    EXPECT_EQ(in.readChar(), 'y');
    EXPECT_TRUE(in.skipBlanks());
}

// The stop character is consumed and returned but not written, so both '<' are missing from the
// output. The third call meets the closing 26 at once, returns kEndMark and writes nothing.
TEST_P(Streams, CopyUntilWritesEverythingBeforeTheStopCharacter) {
    openInput("ab\xE9\r\n<c<\x1a");
    EXPECT_EQ(in.copyUntil(out, '<'), '<');
    EXPECT_EQ(in.copyUntil(out, '<'), '<');
    EXPECT_EQ(in.copyUntil(out, '<'), kEndMark);
    EXPECT_EQ(written(), "ab\xE9\r\nc");
}

struct TokenCase {
    const char* name;
    const char* input;
    // Length of a full token; a result is shorter at the end of the input, or when scanToken meets
    // '>'.
    std::size_t n;
    // Meeting c1 or c2 starts the token afresh from that character; cases that need only one give
    // it twice.
    char c1;
    char c2;
    std::vector<std::string> tokens; // successive results
    const char* written;             // what copyUntilToken writes in all (null: scanToken)
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenReads : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenReads, GiveTheExpectedTokensAndWrites) {
    const TokenCase& c = GetParam();
    for (std::size_t bufferSize : {std::size_t{1}, std::size_t{4096}}) {
        TempDir dir;
        writeFile(dir / "in", c.input);
        TextReader in(bufferSize);
        ByteWriter out;
        in.open(dir / "in");
        out.create(dir / "out");
        for (const auto& expected : c.tokens) {
            const std::string token = c.written == nullptr
                                          ? scanToken(in, c.n, c.c1, c.c2)
                                          : copyUntilToken(in, out, c.n, c.c1, c.c2);
            EXPECT_EQ(token, expected) << c.name;
        }
        out.close();
        EXPECT_EQ(readFile(dir / "out"), c.written == nullptr ? "" : c.written) << c.name;
    }
}

// Traced for n = 4 and start 'h' on " title=oh href=x>": " tit" and "le=o" hold no start character
// and come back as they are; then "h " is dropped when the next h restarts the window, giving
// "href". The copying form writes what it drops: "x/a/b/tbl" with n = 3 writes "x", "/a" and "/b"
// before returning "/tb". A returned token is not written, so "abcdefgh" leaves the file empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenReads,
    ::testing::Values(
        TokenCase{"scan finds src after other attributes",
                  " width=5 src=x.gif>",
                  3,
                  's',
                  'S',
                  {" wi", "dth", "=5 ", "src"},
                  nullptr},
        TokenCase{"scan restarts mid-window at a start character",
                  " title=oh href=x>",
                  4,
                  'h',
                  'n',
                  {" tit", "le=o", "href"},
                  nullptr},
        TokenCase{
            "scan returns > and drops the window", "ab>cd", 4, 'x', 'x', {">", "cd"}, nullptr},
        TokenCase{"scan > during collection", "hr>ef", 4, 'h', 'h', {">", "ef"}, nullptr},
        TokenCase{"scan short at end of input", "xy", 5, 'c', 'C', {"xy", ""}, nullptr},
        TokenCase{"scan upper-case start character", "aCLASS=", 5, 'c', 'C', {"CLASS"}, nullptr},
        TokenCase{"copy script body up to its end marker",
                  "a<b></script>",
                  8,
                  '/',
                  '/',
                  {"/script>"},
                  "a<b><"},
        TokenCase{"copy conditional comment end",
                  "abc<![endif]-->",
                  11,
                  '!',
                  '!',
                  {"![endif]-->"},
                  "abc<"},
        TokenCase{"copy without start character writes nothing",
                  "abcdefgh",
                  3,
                  '/',
                  '/',
                  {"abc", "def", "gh"},
                  ""},
        TokenCase{"copy restarts on every start character",
                  "x/a/b/tbl",
                  3,
                  '/',
                  '/',
                  {"/tb", "l"},
                  "x/a/b"},
        TokenCase{"copy keeps > as an ordinary character", "a>/x>", 3, '/', '/', {"/x>"}, "a>"}),
    [](const auto& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            // Test names may hold only letters, digits and underscores. The cast is needed because
            // isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(ByteWriterTest, WriteCharsAppendsExactlyTheTextAndCreateTruncates) {
    TempDir dir;
    writeFile(dir / "out", "old content that must go");
    ByteWriter out;
    out.create(dir / "out");
    EXPECT_EQ(readFile(dir / "out"), "");
    out.writeChars("html ");
    out.writeByte('\0');
    out.writeByte('\xff');
    out.close();
    // The explicit length keeps the zero byte, which would otherwise end the literal: five
    // characters of "html " plus two bytes make 7.
    EXPECT_EQ(readFile(dir / "out"), std::string("html \0\xff", 7));
}

TEST(ByteWriterTest, CreateExclusiveNeverFollowsALink) {
    TempDir dir;
    writeFile(dir / "target", "keep");
    std::filesystem::create_symlink(dir / "target", dir / "link");
    ByteWriter out;
    EXPECT_THROW(out.createExclusive(dir / "link", 0600), FileError);
    EXPECT_EQ(readFile(dir / "target"), "keep");
}

// A text kept in memory comes back whole, in order, whether it stays within the budget or spills
// to the file part-way, whatever mix of single bytes and runs fills it; a reader given the bytes
// reads them up to an end mark that ends them, as from a file, and hands back its previous buffer
// for reuse.
TEST(ByteWriterTest, TextKeptInMemoryComesBackWholeOrSpillsToTheFile) {
    std::string text;
    for (int i = 0; text.size() < 3000; ++i) {
        text += "<p class=c" + std::to_string(i) + ">";
        // A changing byte follows each tag; 26 is replaced by 27, since an end mark inside the
        // text would stop the reader below.
        text += static_cast<char>(i % 256 == 26 ? 27 : i % 256);
    }
    // The text has at least 3000 bytes, so the budgets up to 2999 spill and only 1 << 20 holds it
    // all.
    for (const std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{7},
                                     std::size_t{1000}, std::size_t{2999}, std::size_t{1} << 20}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        TempDir dir;
        ByteWriter out(64);
        bool spilled = false;
        out.keepInMemory(budget, [&](ByteWriter& w) {
            spilled = true;
            w.createExclusive(dir / "spill", 0600);
        });
        for (std::size_t at = 0; at < text.size(); at += 5) {
            const std::string_view piece = std::string_view(text).substr(at, 5);
            // Every third piece goes in as a run and the others byte by byte, so the budget may be
            // crossed in either kind of call.
            if (at % 3 == 0) {
                out.writeChars(piece);
            } else {
                for (const char c : piece) {
                    out.writeByte(c);
                }
            }
        }
        EXPECT_EQ(out.bytesWritten(), text.size());
        EXPECT_EQ(spilled, budget < text.size());
        EXPECT_EQ(out.inMemory(), !spilled);
        if (spilled) {
            out.close();
            EXPECT_EQ(readFile(dir / "spill"), text);
            continue;
        }
        const std::vector<char> kept = out.takeMemory();
        EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
        TextReader in(16);
        std::vector<char> withMark = kept;
        withMark.push_back(kEndMark);
        // No file called kept is created here, so the bytes must come from the vector and not from
        // the path.
        const std::vector<char> previous = in.openBytes(withMark, dir / "kept");
        EXPECT_EQ(previous.size(), 16u);
        std::string read;
        for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
            read += c;
        }
        EXPECT_EQ(read, text);
        // The writer's storage was given away by takeMemory(). With an adopted buffer of three
        // bytes it must work as a file writer again.
        out.adoptBuffer(std::vector<char>(3));
        out.create(dir / "after");
        out.writeChars(text);
        out.close();
        EXPECT_EQ(readFile(dir / "after"), text);
    }
}

TEST(FileErrorTest, FailedOpenCarriesThePathAndTheSystemCode) {
    TempDir dir;
    TextReader in;
    try {
        in.open(dir / "missing.htm");
        FAIL() << "opening a missing file must throw";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "missing.htm");
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find("missing.htm"), std::string::npos);
    }
    ByteWriter out;
    EXPECT_THROW(out.create(dir / "no-such-folder" / "x"), FileError);
}

TEST(FileErrorTest, AWriteThatFailsPartWayThrows) {
    // A real short disk: the file size limit makes the kernel refuse writes past 4 KiB.
    TempDir dir;
    // The limit holds for a whole process, so a child takes it and the other tests keep writing
    // freely.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // SIGXFSZ is ignored because its default action kills the process; once ignored, the write
    // fails with EFBIG, which compares equal to file_too_large. Leaving by _exit skips the exit
    // handlers inherited from the test program.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ByteWriter out(1000);
        out.create(dir / "out");
        // The error may come from a writeByte that empties the buffer or from close at the latest,
        // so both are inside the try. Exit status 0 means the expected error, 2 another one, 1
        // none at all.
        try {
            for (int i = 0; i < 10000; ++i) {
                out.writeByte('x');
            }
            out.close();
        } catch (const FileError& e) {
            ::_exit(e.code() == std::errc::file_too_large ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace qb

namespace qb {
namespace {

// Copying through an end marker gives what a loop of token reads gives: on random texts made of
// the marker's letters, in both cases, every result and every written byte agree.
TEST(CopyUntilMarker, AgreesWithTokenReadsOnRandomText) {
    const std::string alphabet = "/tableTABLE><x";
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            text.push_back(alphabet[pick(random)]);
        }
        // The tail has no '>' and so cannot complete a marker, and it leaves something unread
        // after a marker that was found. It also keeps the text from being empty.
        text += "tail";
        TempDir dir;
        writeFile(dir / "in", text);
        // Sizes run from 1 to 9, on both sides of the marker's seven characters, so a marker can
        // be split between refills.
        const std::size_t bufferSize = 1 + static_cast<std::size_t>(round % 9);

        TextReader byTokens(bufferSize);
        ByteWriter tokenOut;
        byTokens.open(dir / "in");
        tokenOut.create(dir / "tokens");
        bool tokenFound = false;
        for (;;) {
            const std::string token = copyUntilToken(byTokens, tokenOut, 7, '/', '/');
            // Only the two pure spellings end the copy; a mixed one such as "/Table>" is ordinary
            // text.
            if (token == "/table>" || token == "/TABLE>") {
                tokenFound = true;
                break;
            }
            // The token comes back from copyUntilToken unwritten, so the loop writes it; the end
            // is tested only afterwards, or a last short token would be lost.
            tokenOut.writeChars(token);
            if (byTokens.atEnd()) {
                break;
            }
        }
        tokenOut.close();

        TextReader byMarker(bufferSize);
        ByteWriter markerOut;
        byMarker.open(dir / "in");
        markerOut.create(dir / "marker");
        const bool markerFound = byMarker.copyUntilMarker(markerOut, "/table>", "/TABLE>");
        markerOut.close();

        ASSERT_EQ(markerFound, tokenFound) << text;
        ASSERT_EQ(readFile(dir / "marker"), readFile(dir / "tokens")) << text;
        // Both leave the rest of the input unread in the same place.
        std::string restA;
        std::string restB;
        // After a marker this is what follows it; without one both readers are at the end and both
        // rests are empty.
        for (char c = byTokens.readChar(); c != kEndMark; c = byTokens.readChar()) {
            restA.push_back(c);
        }
        for (char c = byMarker.readChar(); c != kEndMark; c = byMarker.readChar()) {
            restB.push_back(c);
        }
        ASSERT_EQ(restB, restA) << text;
    }
}

} // namespace
} // namespace qb
