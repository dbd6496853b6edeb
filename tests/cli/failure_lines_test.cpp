// What the command line says about a page it cannot handle: every line about the page starts
// with the page's path and is in English, and the page is left as it was.
#include "cli_helpers.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

// Runs the command line on one unmanageable page per case and checks how the failure is reported.
// Each case builds x.htm in a fresh folder, and the test then compares the exit code, the exact
// first line of standard error and the folder's listing before and after the run. The cases come
// from a table that feeds a parameterized test.
struct FailingPage {
    const char* name;
    std::vector<std::string> command; // the page's path follows
    // Makes "x.htm" in the folder what the case is about.
    std::function<void(const std::filesystem::path& folder)> make;
    // A "$" in it stands for the page's path, known only once the test has made its folder.
    const char* reason; // the line about the page, after "<path>: "
    bool unreadable = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the name rather than the struct's
// bytes.
void PrintTo(const FailingPage& page, std::ostream* os) {
    *os << page.name;
}

std::vector<FailingPage> failingPages() {
    using namespace std::string_literals;
    const auto page = [](std::string bytes) {
        // Captured by value, since the function is called after failingPages() has returned.
        return [bytes](const std::filesystem::path& folder) { writeFile(folder / "x.htm", bytes); };
    };
    // The UTF-16 page needs the s suffix, as a plain literal would end at its first zero byte. Its
    // bytes are FF FE, 3C 00, then 00 DC at offset 4, read as the lone low surrogate U+DC00.
    return {
        {"UnreadablePage", {"clean"}, page("<p>x</p>"), "cannot open: Permission denied", true},
        {"LinkToNothing",
         {"clean"},
         [](const std::filesystem::path& folder) {
             std::filesystem::create_symlink(folder / "gone.htm", folder / "x.htm");
         },
         "the link leads to no existing file: No such file or directory"},
        {"BackupNameTakenByAFolder",
         {"clean"},
         [](const std::filesystem::path& folder) {
             // The class attribute gives clean something to change, so that it gets as far as
             // needing the backup's name.
             writeFile(folder / "x.htm", "<p class=a>x</p>");
             std::filesystem::create_directory(folder / "x.htm~");
         },
         "not replaced \"$~\": the backup's name (the page's name + \"~\") is taken by a folder, "
         "a link or a device; the page is left as it was"},
        {"InvalidUtf16Page",
         {"clean"},
         page("\xff\xfe<\0\0\xdcp\0>\0"s),
         "invalid UTF-16LE at byte 4: low surrogate without a high one; the page is left as it "
         "was"},
        {"RestoreWithoutBackup",
         {"restore"},
         page("<p>x</p>"),
         "not restored: there is no backup (the page's name + \"~\" or + \".~N~\")"},
        {"PageWithoutTheAdBlock",
         {"remove-ads"},
         page("<p>x</p>"),
         "no start of the block: \"<!-- ADV BEGIN -->\" is not in the page; the page is left as "
         "it was"},
    };
}

// Only the first "$" is replaced; text without one comes back unchanged.
std::string replaced(std::string text, const std::string& path) {
    if (const auto at = text.find('$'); at != std::string::npos) {
        text.replace(at, 1, path);
    }
    return text;
}

class FailureLines : public ::testing::TestWithParam<FailingPage> {};

TEST_P(FailureLines, StartWithThePagesPathAndAreInEnglish) {
    const FailingPage& c = GetParam();
    TempDir dir;
    const auto folder = dir / "pages";
    std::filesystem::create_directory(folder);
    c.make(folder);
    const auto page = folder / "x.htm";
    // Taken after make, so that the case's own entries, such as the folder "x.htm~", count as
    // already there.
    const std::string listing = listFolder(folder);
    ProcessOptions options;
    if (c.unreadable) {
        ::chmod(page.c_str(), 0);
        if (::geteuid() == 0) {
            // Root reads whatever it likes: run as "nobody", who owns the folder.
            ::chmod(dir.path().c_str(), 0755);
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            options.uid = 65534;
            options.gid = 65534;
        }
    }
    std::vector<std::string> arguments = c.command;
    arguments.push_back(page.string());
    const ProcessResult result = runCli(arguments, options);
    ::chmod(page.c_str(), 0644);
    // Status 126 with nothing on standard error counts as a failed switch of user, not as the
    // program's answer.
    if (options.uid && result.exitCode == 126 && result.err.empty()) {
        GTEST_SKIP() << "cannot run the program as uid 65534 here";
    }

    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::istringstream lines(result.err);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, page.string() + ": " + replaced(c.reason, page.string())) << result.err;
    // The rest is the summary, which names no page.
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.find(page.string()), std::string::npos) << result.err;
    }
    // Without the cast, a byte such as 0xD0 is -48 where char is signed and would pass as below
    // 0x80.
    EXPECT_TRUE(std::all_of(result.err.begin(), result.err.end(),
                            [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        << "not all English: " << result.err;
    EXPECT_EQ(listFolder(folder), listing);
    EXPECT_FALSE(hasTemporaryFile(folder));
}

// The names become test name suffixes, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cli, FailureLines, ::testing::ValuesIn(failingPages()),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qb::test
