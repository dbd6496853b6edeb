// `clean -`: one page read from standard input and written cleaned to standard output, the same
// as `clean --stdout` gives for that page in a file, with every switch.
#include "cli_helpers.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Something for every switch: properties, an override class, an import, spans, links to a file
// that is there and to one that is not.
constexpr std::string_view kPage =
    "<html><head><style>\r\n@import url(x.css);\r\np.A {color: red; margin: 0; "
    "font-size: 9pt}\r\n.B {font-weight: bold; border: 0}\r\n</style></head>\r\n<body>"
    "<p class=A style=\"color: blue; padding: 1px\">one</p><p class=A>two</p>"
    "<span class=B>three</span><div  align=center>four</div>\r\n"
    "<a href=\"here.htm\">here</a> <a href=\"gone.htm\">gone</a> <img  src=\"i.gif\" alt=x>"
    "\xcf\xf0\xe8\r\n</body></html>";

// The same page in UTF-16 LE, with its mark.
std::string utf16le(std::string_view ascii) {
    std::string wide = "\xff\xfe";
    for (const char c : ascii) {
        wide += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        wide += '\0';
    }
    return wide;
}

// The same page in UTF-32 BE, with its mark.
std::string utf32be(std::string_view ascii) {
    std::string wide("\0\0\xfe\xff", 4);
    for (const char c : ascii) {
        wide += std::string(3, '\0');
        wide += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return wide;
}

// The link report without its page headings, which name the page as it was given.
std::string reportBody(const fs::path& report) {
    std::string text = readFile(report);
    const std::string heading = std::string(11, ' ');
    std::string body;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const std::string_view line(text.data() + start, end - start);
        if (!line.starts_with(heading) || !line.ends_with(" :\r\n")) {
            body += line;
        }
        start = end;
    }
    return body;
}

struct PageCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::vector<std::string>> kSwitchSets = {
    {},
    {"--keep-all"},
    {"--keep-only", "color", "--keep", "font-size"},
    {"--drop", "margin"},
    {"--overrides", "off"},
    {"--overrides", "all"},
    {"--imports", "keep", "--spans", "keep"},
    {"--check-links", "--report", "links.txt"},
    {"--check-links", "--report", "links.txt", "--overrides", "all", "--spans", "keep"},
};

class StdinPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(StdinPages, AreCleanedAsTheSamePageInAFile) {
    for (const std::vector<std::string>& switches : kSwitchSets) {
        SCOPED_TRACE(::testing::PrintToString(switches));
        TempDir dir;
        writeFile(dir / "page.htm", GetParam().bytes);
        writeFile(dir / "here.htm", "here");
        ProcessOptions options;
        options.workingDir = dir.path();

        std::vector<std::string> fromFile{"clean"};
        fromFile.insert(fromFile.end(), switches.begin(), switches.end());
        std::vector<std::string> fromStdin = fromFile;
        fromFile.insert(fromFile.end(), {"--stdout", "page.htm"});
        fromStdin.push_back("-");

        const ProcessResult expected = runCli(fromFile, options);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        const bool checksLinks = fs::exists(dir / "links.txt");
        const std::string expectedReport = checksLinks ? reportBody(dir / "links.txt") : "";
        fs::remove(dir / "links.txt");

        options.input = GetParam().bytes;
        const ProcessResult result = runCli(fromStdin, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected.out);
        EXPECT_NE(result.err.find("cleaned 1 of 1 page, 0 unchanged, 0 failed; " +
                                  std::to_string(GetParam().bytes.size()) + " bytes before, " +
                                  std::to_string(result.out.size()) + " bytes after"),
                  std::string::npos)
            << result.err;
        if (checksLinks) {
            EXPECT_EQ(reportBody(dir / "links.txt"), expectedReport);
            EXPECT_TRUE(readFile(dir / "links.txt").find("standard input :") != std::string::npos);
            fs::remove(dir / "links.txt");
        }
        // Nothing in the folder changed.
        EXPECT_EQ(readFile(dir / "page.htm"), GetParam().bytes);
        EXPECT_EQ(listFolder(dir.path()), "here.htm page.htm");
    }
}

INSTANTIATE_TEST_SUITE_P(Clean, StdinPages,
                         ::testing::Values(PageCase{"SingleByte", std::string(kPage)},
                                           PageCase{"Utf16le", utf16le(kPage)},
                                           PageCase{"Utf32be", utf32be(kPage)},
                                           PageCase{"Empty", ""}),
                         [](const auto& param) { return std::string(param.param.name); });

// A page longer than the reader's buffer and than the memory the first sweep's result may take
// goes through whole; the scratch file it needs is gone afterwards.
TEST(StdinPage, ALongPageStreamsThrough) {
    std::string page;
    while (page.size() < (6u << 20)) {
        page += "<p class=A style=\"color: red; margin: 0\">line of text</p>\r\n";
    }
    TempDir dir;
    writeFile(dir / "page.htm", page);
    ProcessOptions options;
    options.workingDir = dir.path();
    const ProcessResult expected =
        runCli({"clean", "--overrides", "all", "--stdout", "page.htm"}, options);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    options.input = page;
    const ProcessResult result = runCli({"clean", "--overrides", "all", "-"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.size(), expected.out.size());
    EXPECT_TRUE(result.out == expected.out);
    EXPECT_EQ(listFolder(dir.path()), "page.htm");
}

// A page that breaks its encoding is refused, named as standard input, exit 1.
TEST(StdinPage, ABrokenWidePageIsRefused) {
    TempDir dir;
    ProcessOptions options;
    options.workingDir = dir.path();
    options.input = std::string("\xff\xfe<\0\0\xd8p\0>\0", 10);
    const ProcessResult result = runCli({"clean", "-"}, options);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("standard input: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("cleaned 0 of 1 page, 0 unchanged, 1 failed"), std::string::npos)
        << result.err;
    EXPECT_EQ(listFolder(dir.path()), "");
}

} // namespace
} // namespace qb::test
