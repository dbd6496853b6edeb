// `quillbrook-cli restore`: a page's backup goes back in place of the page in one step, and the
// backup name is free again, so the next clean keeps the original text once more.
#include "cli_helpers.h"

#include <gtest/gtest.h>

namespace qb::test {
namespace {

constexpr std::string_view kOriginal = "<p>one <span>two</span></p>";

ProcessResult runIn(const TempDir& dir, std::vector<std::string> arguments) {
    ProcessOptions options;
    options.workingDir = dir.path();
    return runCli(std::move(arguments), options);
}

TEST(Restore, PutsTheOriginalBackAndTheNextCleanKeepsItAgain) {
    TempDir dir;
    writeFile(dir / "a.htm", kOriginal);
    ASSERT_EQ(runIn(dir, {"clean", "a.htm"}).exitCode, 0);
    const std::string cleaned = readFile(dir / "a.htm");
    ASSERT_NE(cleaned, kOriginal);

    const ProcessResult restored = runIn(dir, {"restore", "a.htm"});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(readFile(dir / "a.htm"), kOriginal);
    EXPECT_EQ(listFolder(dir.path()), "a.htm");
    EXPECT_EQ(restored.err.rfind((dir / "a.htm").string() + ": restored from a.htm~", 0), 0u)
        << restored.err;

    // Cleaning again gives the cleaned text back, and the backup is the original.
    ASSERT_EQ(runIn(dir, {"clean", "a.htm"}).exitCode, 0);
    EXPECT_EQ(readFile(dir / "a.htm"), cleaned);
    EXPECT_EQ(readFile(dir / "a.htm~"), kOriginal);
}

TEST(Restore, ThroughALinkAndForAPageThatIsGone) {
    TempDir dir;
    std::filesystem::create_directory(dir / "site");
    writeFile(dir / "site/a.htm", "cleaned");
    writeFile(dir / "site/a.htm~", kOriginal);
    std::filesystem::create_symlink("site/a.htm", dir / "link.htm");
    writeFile(dir / "b.htm~", "b's original");

    const ProcessResult result = runIn(dir, {"restore", "link.htm", "b.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "site/a.htm"), kOriginal);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.htm"));
    EXPECT_EQ(listFolder(dir / "site"), "a.htm");
    EXPECT_EQ(readFile(dir / "b.htm"), "b's original");
    EXPECT_NE(result.err.find("restored 2 pages, 0 not restored"), std::string::npos);
}

// What cannot be restored is reported on a line that starts with the page, and left exactly as
// it was; the other pages of the command are still restored.
struct Unrestorable {
    const char* name;
    void (*make)(const TempDir& dir); // makes "x.htm" and whatever stands for its backup
    const char* listing;              // the folder afterwards, with "ok.htm" restored
};

class RestoreRefuses : public ::testing::TestWithParam<Unrestorable> {};

TEST_P(RestoreRefuses, ReportsThePageAndLeavesItAlone) {
    TempDir dir;
    writeFile(dir / "ok.htm", "cleaned");
    writeFile(dir / "ok.htm~", "original");
    GetParam().make(dir);
    const std::string before =
        std::filesystem::is_regular_file(dir / "x.htm") ? readFile(dir / "x.htm") : std::string();

    const ProcessResult result = runIn(dir, {"restore", "x.htm", "ok.htm"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind((dir / "x.htm").string() + ": ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("restored 1 page, 1 not restored"), std::string::npos) << result.err;
    EXPECT_EQ(listFolder(dir.path()), GetParam().listing);
    EXPECT_EQ(readFile(dir / "ok.htm"), "original");
    if (!before.empty()) {
        EXPECT_EQ(readFile(dir / "x.htm"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreRefuses,
    ::testing::Values(Unrestorable{"NoBackup",
                                   [](const TempDir& dir) { writeFile(dir / "x.htm", "page"); },
                                   "ok.htm x.htm"},
                      Unrestorable{"BackupIsAFolder",
                                   [](const TempDir& dir) {
                                       writeFile(dir / "x.htm", "page");
                                       std::filesystem::create_directory(dir / "x.htm~");
                                   },
                                   "ok.htm x.htm x.htm~"},
                      Unrestorable{"BackupIsALink",
                                   [](const TempDir& dir) {
                                       writeFile(dir / "x.htm", "page");
                                       writeFile(dir / "other", "other");
                                       std::filesystem::create_symlink("other", dir / "x.htm~");
                                   },
                                   "ok.htm other x.htm x.htm~"},
                      Unrestorable{"NeitherExists", [](const TempDir&) {}, "ok.htm"}),
    [](const ::testing::TestParamInfo<Unrestorable>& entry) {
        return std::string(entry.param.name);
    });

} // namespace
} // namespace qb::test
