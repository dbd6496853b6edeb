// quillbrook-cli clean when writing or renaming fails: the page always keeps its old text.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

constexpr std::string_view kLine = "<p   class=x>\xcf\xf0\xe8\xe2\xe5\xf2 text</p>\r\n";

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

// A backup name taken by anything but a file is no backup: the page is refused, the error names
// the backup, and nothing changes.
TEST(CleanFaults, BackupNameTakenByAFolderOrALinkLeavesThePage) {
    struct Case {
        const char* name;
        void (*take)(const std::filesystem::path& backup);
        const char* listed; // the folder afterwards
    };
    const Case cases[] = {
        {"a folder with a file in it",
         [](const std::filesystem::path& backup) {
             std::filesystem::create_directory(backup);
             writeFile(backup / "kept", "kept");
         },
         "page.htm page.htm~"},
        {"an empty folder",
         [](const std::filesystem::path& backup) { std::filesystem::create_directory(backup); },
         "page.htm page.htm~"},
        {"a link to a file",
         [](const std::filesystem::path& backup) {
             writeFile(backup.parent_path() / "other.htm", "other");
             std::filesystem::create_symlink("other.htm", backup);
         },
         "other.htm page.htm page.htm~"},
        {"a link to nothing",
         [](const std::filesystem::path& backup) {
             std::filesystem::create_symlink("missing.htm", backup);
         },
         "page.htm page.htm~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto page = dir / "page.htm";
        const auto backup = dir / "page.htm~";
        const std::string oldText = repeatedLines(1000);
        writeFile(page, oldText);
        c.take(backup);
        const auto before = std::filesystem::symlink_status(backup).type();
        const ProcessResult result = runCli({"clean", page.string()});
        expectPageUntouched(result, page, oldText);
        EXPECT_NE(result.err.find(backup.string()), std::string::npos) << result.err;
        EXPECT_EQ(listFolder(dir.path()), c.listed);
        EXPECT_EQ(std::filesystem::symlink_status(backup).type(), before);
        if (std::filesystem::exists(backup / "kept")) {
            EXPECT_EQ(readFile(backup / "kept"), "kept");
        }
        if (std::filesystem::exists(dir / "other.htm")) {
            EXPECT_EQ(readFile(dir / "other.htm"), "other");
        }
    }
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

// The backup keeps the page as it was before it was first changed, whatever runs come after:
// cleaning again, removing the advertising block, cleaning with other switches.
TEST(CleanFaults, TheFirstBackupIsKeptThroughLaterRuns) {
    TempDir dir;
    const auto page = dir / "page.htm";
    const std::string original =
        repeatedLines(1000) + "<!-- ADV BEGIN --><p>ad</p><!-- ADV END -->";
    writeFile(page, original);
    const std::vector<std::vector<std::string>> runs = {
        {"clean", page.string()},
        {"clean", page.string()},
        {"remove-ads", page.string()},
        {"clean", "--keep-all", "--overrides", "all", "--spans", "keep", page.string()},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        const ProcessResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readFile(dir / "page.htm~"), original);
        EXPECT_EQ(listFolder(dir.path()), "page.htm page.htm~");
    }
    EXPECT_EQ(readFile(page).find("ADV BEGIN"), std::string::npos);
}

} // namespace
} // namespace qb::test
