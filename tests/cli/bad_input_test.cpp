// quillbrook-cli clean on pages that are not what a web page should be: binary files, stray
// NUL bytes, end marks inside and at the end, broken or foreign encodings, odd line ends, pages
// that end inside a construct, and pages or folders the program may not read or write. Each page is
// either cleaned (its old text kept as the backup, its new text exactly what --stdout prints for
// it; a page that is its cleaned text already left untouched, without a backup) or refused with
// its name and the reason on standard error and left as it was; no temporary file remains.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

// Every byte value once, then random bytes, behind an ELF header: a program, not a page.
std::string binaryFile() {
    std::string bytes = "\177ELF\002\001\001";
    bytes.append(9, '\0');
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    std::mt19937 random(26);
    for (int i = 0; i < 64 * 1024; ++i) {
        bytes.push_back(static_cast<char>(random() & 0xff));
    }
    return bytes;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Paragraphs and cells, each with a class of its own.
std::string classesPage(int count) {
    std::string page;
    for (int i = 0; i < count; ++i) {
        page +=
            "<p class=c" + std::to_string(i) + ">t</p><td class=d" + std::to_string(i) + ">u</td>";
    }
    return page;
}

enum class Access {
    normal,
    unreadablePage, // the page has no read permission (its folder stays writable)
    readOnlyFolder, // the page is readable, its folder cannot be written
};

struct BadInput {
    const char* name;
    std::string bytes;
    Access access = Access::normal;
    const char* refusal = nullptr; // part of the reason on standard error; null: cleaned
    std::string fileName = "page.htm";
    std::optional<std::string> cleanedByDefault = std::nullopt; // with the default switches
};

// A file name of `length` bytes ending in ".htm". The longest name a folder entry may have is
// 255 bytes, and a page's temporary file is named "QB!__" + the page's name.
std::string nameOfLength(std::size_t length) {
    return std::string(length - 4, 'n') + ".htm";
}

// A page name with no room for its temporary file: a refusal of the replacement, not of the page.
const std::string kNameTooLong = nameOfLength(251);

// Whether the page is refused for the bytes it holds, so that --stdout refuses it too.
bool refusedForItsBytes(const BadInput& input) {
    return input.refusal != nullptr && input.access == Access::normal &&
           input.fileName != kNameTooLong;
}

void PrintTo(const BadInput& input, std::ostream* os) {
    *os << input.name;
}

std::vector<BadInput> badInputs() {
    using namespace std::string_literals;
    return {
        // Binary data is refused, never cleaned: a byte no text holds among the first 1,445,
        // or the signature of a compressed file, an archive, an image or a PDF document.
        {"BinaryFile", binaryFile(), Access::normal, "byte 4 is binary data"},
        {"NulBytesInsideThePage", "<html>\0<body>\r\n<p class=\"a\0b\" style=x>te\0xt</p>"s,
         Access::normal, "byte 6 is binary data"},
        {"GzipNamedAsAPage", "\x1f\x8b\x08\0\0\0\0\0\0\x03<p>"s, Access::normal,
         "it starts as gzip data", "page.html.gz"},
        {"PdfWithATextHead", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n" + repeated("1 0 obj\n", 200),
         Access::normal, "it starts as PDF data"},
        {.name = "BinaryBytePastTheFirst1445",
         .bytes = repeated("<p>x</p>\r\n", 145) + "\0<p>y</p>"s,
         .cleanedByDefault = repeated("<p>x</p>\r\n", 145) + "\0<p>y</p>"s},
        {.name = "TerminalEscapeCodesAreText",
         .bytes = "<pre>\x1b[1mbold\x1b[0m</pre>",
         .cleanedByDefault = "<pre>\x1b[1mbold\x1b[0m</pre>"},
        {"EndMarkInsideThePage", "<p>before</p>\x1a<p>after the end mark</p>"s, Access::normal,
         "byte 13 is an end-of-file mark (byte 26) before the page's end"},
        {.name = "EndMarkEndingThePage",
         .bytes = "<p>before</p>\x1a"s,
         .cleanedByDefault = "<p>before</p>"},
        {"InvalidUtf8", "<p style=\"x\">\xc3\x28 \xa0\xa1 \xe2\x82 \xf0\x28\x8c\xbc \xc0\xaf "
                        "\xed\xa0\x80 \xff</p>\r\n"
                        "<span lang=\xfe>\xf8\x88\x80\x80\x80</span>"s},
        {"Windows1251Text",
         "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
         "<style>P {font-family: \"\xc0\xf0\xe8\xe0\xeb\"; color: red}</style></head>\r\n"
         "<body><P class=\xd2\xe5\xea\xf1\xf2>\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!</P>\r\n"
         "<a href=\"\xf1\xf2\xf0.htm\" title=\xdf>\xdf\xff</a></body></html>"s},
        {"CarriageReturnLineEnds",
         "<html>\r<head>\r<style>\rp {margin: 0}\r</style>\r</head>\r<body\rclass=x>\r"
         "<p\rclass=y\rstyle=z>text\r</p>\r<span\rlang=ru>ru</span>\r</body>\r</html>\r"s},
        {.name = "EmptyPage", .bytes = "", .cleanedByDefault = ""},
        {.name = "OnlyAnOpeningBracket", .bytes = "<", .cleanedByDefault = "<"},
        {"OnlyOpeningBracketsAndSpaces", "<  <\r<\t< "},
        {"EndsInsideATag", "<p>text</p><img width=5 s"},
        {"EndsInsideAStyleSheet", "<style>\r\n<!--\r\np {margin: 0; color"},
        {"EndsInsideAComment", "<p>x</p><!-- a comment <b"},
        {"EndsInsideAConditionalComment", "<!--[if gte mso 9]><xml><o:p"},
        {"EndsInsideAScript", "<script>if (a</b) x = \"</scr"},
        {"EndsInsideAnAnchor", "<a title=x href=\"http://exa"},
        {"OneHugeTagWithoutItsEnd", "<a href=\"" + std::string(2 * 1024 * 1024, 'h')},
        {"ManyUnclosedStyleElements", repeated("<style>p{margin:0}", 2000)},
        // More than a style sheet's and the class records' fixed tables hold.
        {"StyleRuleWithThousandsOfSelectors",
         "<style>" + repeated("a, ", 5000) + "{margin:0}\r\nb{margin:0}</style><p>x</p>"},
        {"MoreStyleRulesThanASheetHolds",
         "<style>" + repeated("h1{margin:0}\nh2{color:red}\n", 1500) + "</style><p>x</p>"},
        {"MoreClassesThanTheRecordsHold",
         classesPage(3000) + "<style>p.c1{margin:0} td.d5{margin:0}</style>"},
        // Pages in UTF-16 and UTF-32 are cleaned in their own encoding; one that breaks it is
        // refused, naming the first bad byte.
        {.name = "Utf16LittleEndian",
         .bytes = "\xff\xfe<\0I\0M\0G\0>\0"s,
         .cleanedByDefault = "\xff\xfe<\0i\0m\0g\0>\0"s},
        {.name = "Utf32LittleEndian",
         .bytes = "\xff\xfe\0\0<\0\0\0I\0\0\0M\0\0\0G\0\0\0>\0\0\0"s,
         .cleanedByDefault = "\xff\xfe\0\0<\0\0\0i\0\0\0m\0\0\0g\0\0\0>\0\0\0"s},
        {.name = "Utf32BigEndian",
         .bytes = "\0\0\xfe\xff\0\0\0<\0\0\0I\0\0\0M\0\0\0G\0\0\0>"s,
         .cleanedByDefault = "\0\0\xfe\xff\0\0\0<\0\0\0i\0\0\0m\0\0\0g\0\0\0>"s},
        {"Utf16WithAnOddByteCount", "\xfe\xff\0<\0p\0>\0"s, Access::normal, "byte 8"},
        {"Utf16WithAnUnpairedSurrogate", "\xff\xfe<\0\0\xdcp\0>\0"s, Access::normal, "byte 4"},
        {"Utf32PastTheLastCharacter", "\0\0\xfe\xff\0\x11\0\0"s, Access::normal, "byte 4"},
        {"OnlyAUtf16Mark", "\xff\xfe"s, Access::normal, "byte 2"},
        {"PageWithoutReadPermission", "<p class=x>text</p>", Access::unreadablePage,
         "Permission denied"},
        {"PageInAFolderWithoutWritePermission", "<p class=x>text</p>", Access::readOnlyFolder,
         "Permission denied"},
        {"PageNameJustShortEnoughForItsTemporaryFile", "<p class=x>text</p>", Access::normal,
         nullptr, nameOfLength(250)},
        {"PageNameTooLongForItsTemporaryFile", "<p class=x>text</p>", Access::normal,
         "File name too long", kNameTooLong},
        // Refused only after more than a writer's buffer of new text has been written.
        {"Utf16PageBrokenAtItsEnd", "\xff\xfe"s + repeated("<\0p\0>\0x\0"s, 40000) + "\0\xdc"s,
         Access::normal, "byte 320002"},
    };
}

// The switches the pages are cleaned with: the defaults, and every rule that rewrites tags on.
const std::vector<std::vector<std::string>> kSwitchSets = {
    {},
    {"--overrides", "all", "--keep-all", "--imports", "keep", "--spans", "remove"},
};

std::vector<std::string> cleanArguments(const std::vector<std::string>& switches,
                                        const std::vector<std::string>& pages) {
    std::vector<std::string> arguments{"clean"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    return arguments;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreCleanedOrRefusedClearlyAndLoseNothing) {
    const BadInput& input = GetParam();
    for (const auto& switches : kSwitchSets) {
        SCOPED_TRACE(::testing::PrintToString(switches));
        TempDir dir;
        const auto folder = dir / "pages";
        std::filesystem::create_directory(folder);
        const auto page = folder / input.fileName;
        writeFile(page, input.bytes);

        ProcessOptions options;
        if (input.access != Access::normal && ::geteuid() == 0) {
            // Root reads and writes whatever it likes: run as "nobody", who owns the folder
            // (so that only the page's own permission stops it) or only passes through it.
            ::chmod(dir.path().c_str(), 0755);
            options.uid = 65534;
            options.gid = 65534;
            if (input.access == Access::unreadablePage) {
                ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            } else {
                // The page is nobody's own, so that only the folder stops the replacement.
                ASSERT_EQ(::chown(page.c_str(), 65534, 65534), 0);
            }
        }
        ::chmod(page.c_str(), input.access == Access::unreadablePage ? 0 : 0644);
        ::chmod(folder.c_str(), input.access == Access::readOnlyFolder ? 0555 : 0755);

        const ProcessResult result = runCli(cleanArguments(switches, {page.string()}), options);
        ::chmod(page.c_str(), 0644);
        if (options.uid && result.exitCode == 126 && result.err.empty()) {
            GTEST_SKIP() << "cannot run the program as uid 65534 here";
        }
        EXPECT_EQ(result.signal, 0) << result.err;
        EXPECT_FALSE(hasTemporaryFile(folder));
        if (input.refusal != nullptr) {
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find(page.string() + ": "), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(input.refusal), std::string::npos) << result.err;
            EXPECT_EQ(readFile(page), input.bytes);
            EXPECT_EQ(listFolder(folder), input.fileName);
            if (refusedForItsBytes(input)) {
                // Refused to standard output too, which gets nothing, not even a mark.
                const ProcessResult printed =
                    runCli(cleanArguments(switches, {"--stdout", page.string()}));
                EXPECT_EQ(printed.exitCode, 1) << printed.err;
                EXPECT_NE(printed.err.find(input.refusal), std::string::npos) << printed.err;
                EXPECT_EQ(printed.out.size(), 0U);
            }
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string cleaned = readFile(page);
        if (cleaned == input.bytes) {
            // A page that is its cleaned text already is left untouched, without a backup.
            EXPECT_NE(result.err.find("cleaned 0 of 1 page, 1 unchanged, 0 failed"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(listFolder(folder), input.fileName);
        } else {
            EXPECT_NE(result.err.find("cleaned 1 of 1 page, 0 unchanged, 0 failed"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(listFolder(folder), input.fileName + " " + input.fileName + "~");
            EXPECT_EQ(readFile(page.string() + "~"), input.bytes);
        }
        EXPECT_EQ(cleaned.find('\x1a'), std::string::npos);

        // The new text is exactly the cleaned text the program prints for the same bytes.
        const auto fresh = dir / input.fileName;
        writeFile(fresh, input.bytes);
        const ProcessResult printed =
            runCli(cleanArguments(switches, {"--stdout", fresh.string()}));
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(printed.out, cleaned);
        if (switches.empty() && input.cleanedByDefault) {
            EXPECT_EQ(cleaned, *input.cleanedByDefault);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clean, BadInputs, ::testing::ValuesIn(badInputs()),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qb::test
