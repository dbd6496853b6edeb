// quillbrook-cli clean when writing or renaming fails: the page always keeps its old text.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

constexpr std::string_view kLine = "<  p class=x>\xcf\xf0\xe8\xe2\xe5\xf2 text</p>\r\n";

std::string repeatedLines(std::size_t bytes) {
    std::string page;
    while (page.size() < bytes) {
        page += kLine;
    }
    return page;
}

// A failed page: exit status 1, its name on standard error, its text and folder as they were.
void expectPageUntouched(const ProcessResult& result, const std::filesystem::path& page,
                         std::string_view oldText) {
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(page.string() + ": "), std::string::npos) << result.err;
    EXPECT_EQ(readFile(page), oldText);
    EXPECT_FALSE(hasTemporaryFile(page.parent_path()));
}

TEST(CleanFaults, WriteFailingPartWayLeavesThePage) {
    TempDir dir;
    const auto page = dir / "page.htm";
    const std::string oldText = repeatedLines(256 * 1024);
    writeFile(page, oldText);
    ProcessOptions options;
    options.fileSizeLimit = 64 * 1024;
    const ProcessResult result = runCli({"clean", page.string()}, options);
    expectPageUntouched(result, page, oldText);
    EXPECT_EQ(listFolder(dir.path()), "page.htm");
}

TEST(CleanFaults, BackupNameTakenByAFolderLeavesThePage) {
    TempDir dir;
    const auto page = dir / "page.htm";
    const std::string oldText = repeatedLines(1000);
    writeFile(page, oldText);
    std::filesystem::create_directory(dir / "page.htm~");
    writeFile(dir / "page.htm~" / "kept", "kept");
    const ProcessResult result = runCli({"clean", page.string()});
    expectPageUntouched(result, page, oldText);
    EXPECT_EQ(listFolder(dir.path()), "page.htm page.htm~");
    EXPECT_EQ(readFile(dir / "page.htm~" / "kept"), "kept");
}

TEST(CleanFaults, ReadOnlyFolderLeavesThePage) {
    TempDir dir;
    const auto folder = dir / "read-only";
    std::filesystem::create_directory(folder);
    const auto page = folder / "page.htm";
    const std::string oldText = repeatedLines(1000);
    writeFile(page, oldText);
    ::chmod(page.c_str(), 0644);
    ::chmod(folder.c_str(), 0555);
    ProcessOptions options;
    if (::geteuid() == 0) {
        // Root writes into read-only folders; run as "nobody", who can only read and pass.
        ::chmod(dir.path().c_str(), 0755);
        options.uid = 65534;
        options.gid = 65534;
    }
    options.workingDir = dir.path();
    const ProcessResult result = runCli({"clean", page.string()}, options);
    expectPageUntouched(result, page, oldText);
    EXPECT_EQ(listFolder(folder), "page.htm");
}

TEST(CleanFaults, OlderBackupIsReplacedByThePreviousText) {
    TempDir dir;
    const auto page = dir / "page.htm";
    const std::string oldText = repeatedLines(1000);
    writeFile(page, oldText);
    writeFile(dir / "page.htm~", "an older backup");
    const ProcessResult result = runCli({"clean", page.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "page.htm~"), oldText);
    EXPECT_NE(readFile(page), oldText);
    EXPECT_EQ(listFolder(dir.path()), "page.htm page.htm~");
}

} // namespace
} // namespace qb::test
