// `quillbrook-cli restore`: a page's backup goes back in place of the page in one step, and the
// backup name is free again, so the next clean keeps the original text once more.
#include "cli_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qb::test {
namespace {

constexpr std::string_view kOriginal = "<p>one <span>two</span></p>";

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
    EXPECT_EQ(restored.err, "restored 1 page, 0 not restored\n");

    // Cleaning again gives the cleaned text back, and the backup is the original.
    ASSERT_EQ(runIn(dir, {"clean", "a.htm"}).exitCode, 0);
    EXPECT_EQ(readFile(dir / "a.htm"), cleaned);
    EXPECT_EQ(readFile(dir / "a.htm~"), kOriginal);
}

TEST(Restore, ThroughALinkAndForAPageThatIsGone) {
    TempDir dir;
    std::filesystem::create_directory(dir / "site");
    writeFile(dir / "site/a.htm", "cleaned");
    writeBackup(dir / "site/a.htm~", kOriginal);
    std::filesystem::create_symlink("site/a.htm", dir / "link.htm");
    writeBackup(dir / "b.htm~", "b's original");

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
    writeBackup(dir / "ok.htm~", "original");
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

// Many pages in several folders go in groups; each restored page is its backup, the same file
// with every byte, its permissions, owner and modification time, and the pages that cannot be
// restored among them are reported and left alone.
TEST(Restore, PagesInGroupsAreEachTheirBackupWithItsModeOwnerAndTime) {
    TempDir dir;
    constexpr std::size_t kPages = 600; // more than two groups
    std::vector<std::string> arguments = {"restore"};
    std::vector<struct stat> backups(kPages);
    for (std::size_t i = 0; i < kPages; ++i) {
        const auto page =
            dir / ("part" + std::to_string(i % 3)) / ("p" + std::to_string(i) + ".htm");
        std::filesystem::create_directories(page.parent_path());
        writeFile(page, "cleaned " + std::to_string(i));
        arguments.push_back(page.string());
        if (i % 100 == 50) {
            continue; // no backup
        }
        const std::filesystem::path backup = page.string() + "~";
        writeBackup(backup, "original " + std::to_string(i));
        ::chmod(backup.c_str(), i % 2 == 0 ? 0640 : 0604);
        const long nanoseconds = 1000 * static_cast<long>(i);
        const struct timespec past[2] = {{978307200, nanoseconds}, {978307200, nanoseconds}};
        ::utimensat(AT_FDCWD, backup.c_str(), past, 0);
        ASSERT_EQ(::stat(backup.c_str(), &backups[i]), 0);
    }

    const ProcessResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("restored 594 pages, 6 not restored\n"), std::string::npos)
        << result.err;
    for (std::size_t i = 0; i < kPages; ++i) {
        const std::string page = arguments[i + 1];
        SCOPED_TRACE(page);
        if (i % 100 == 50) {
            EXPECT_EQ(readFile(page), "cleaned " + std::to_string(i));
            EXPECT_NE(result.err.find(page + ": not restored: there is no backup"),
                      std::string::npos);
            continue;
        }
        struct stat now {};
        ASSERT_EQ(::stat(page.c_str(), &now), 0);
        EXPECT_EQ(readFile(page), "original " + std::to_string(i));
        EXPECT_FALSE(std::filesystem::exists(page + "~"));
        EXPECT_EQ(now.st_ino, backups[i].st_ino);
        EXPECT_EQ(now.st_mode, backups[i].st_mode);
        EXPECT_EQ(now.st_uid, backups[i].st_uid);
        EXPECT_EQ(now.st_gid, backups[i].st_gid);
        EXPECT_EQ(stamp(now.st_mtim), stamp(backups[i].st_mtim));
    }
}

// The page as it is after a hand edit, cleaned before: b.htm is gone but has a backup, c.htm has
// none.
struct EditedSite {
    TempDir dir;
    std::string a = (dir / "a.htm").string();
    std::string b = (dir / "b.htm").string();
    std::string c = (dir / "c.htm").string();

    EditedSite() {
        writeFile(dir / "a.htm", kOriginal);
        EXPECT_EQ(runIn(dir, {"clean", "a.htm"}).exitCode, 0);
        writeFile(dir / "a.htm", readFile(dir / "a.htm") + "\n<p>a hand edit</p>\n");
        writeBackup(dir / "b.htm~", "<p>b</p>\n");
        writeFile(dir / "c.htm", "<p>c</p>");
    }
};

// --dry-run lists what restoring would take back, --diff shows what it would undo (the hand edit
// among it); both change nothing, not even a time stamp.
TEST(RestorePreview, ListsAndDiffsWhatRestoringWouldUndoAndChangesNothing) {
    EditedSite site;
    const std::string before = backdatedListing(site.dir.path());
    const auto aSize = std::filesystem::file_size(site.a);

    const ProcessResult dryRun = runCli({"restore", "--dry-run", site.a, site.b});
    EXPECT_EQ(dryRun.exitCode, 1) << dryRun.err;
    EXPECT_EQ(dryRun.out, site.a + ": " + std::to_string(aSize) + " -> " +
                              std::to_string(kOriginal.size()) + " bytes\n" + site.b +
                              ": 0 -> 9 bytes\n");
    EXPECT_EQ(dryRun.err, "would restore 2 of 2 pages, 0 not restored; " + std::to_string(aSize) +
                              " bytes before, " + std::to_string(kOriginal.size() + 9) +
                              " bytes after\n");

    const ProcessResult diff = runCli({"restore", "--diff", site.a, site.b});
    EXPECT_EQ(diff.exitCode, 0) << diff.err;
    EXPECT_EQ(treeListing(site.dir.path()), before);
    EXPECT_NE(diff.out.find("\n-<p>a hand edit</p>\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("+++ " + site.a + " (restored)\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("+++ " + site.b + " (restored)\n@@ -0,0 +1 @@\n+<p>b</p>\n"),
              std::string::npos)
        << diff.out;

    // The diff is the one from the page to its backup, which the restore then puts in place.
    const ProcessResult expected =
        runProcess({"/usr/bin/diff", "-u", "-a", "--label", site.a, "--label",
                    site.a + " (restored)", "--", site.a, site.a + "~"});
    EXPECT_EQ(diff.out.substr(0, expected.out.size()), expected.out);
    ASSERT_EQ(runCli({"restore", site.a}).exitCode, 0);
    EXPECT_EQ(readFile(site.a), kOriginal);
}

// The exit status of a preview: 3 for a page that cannot be restored whatever else, else 1 for
// --dry-run when a page would be restored, else 0; a folder walked finds only pages with a
// backup, so one without any gives 0.
TEST(RestorePreview, ExitStatusTellsRestorableFromUnrestorable) {
    EditedSite site;
    std::filesystem::create_directory(site.dir / "none");
    writeFile(site.dir / "none/d.htm", "<p>d</p>");
    const std::string before = backdatedListing(site.dir.path());
    struct Case {
        std::vector<std::string> arguments;
        int dryRun;
        int diff;
    };
    for (const Case& c : {Case{{site.a}, 1, 0}, Case{{"-r", (site.dir / "none").string()}, 0, 0},
                          Case{{site.a, site.c}, 3, 3}, Case{{site.c}, 3, 3}}) {
        for (const auto& [mode, status] :
             {std::pair{"--dry-run", c.dryRun}, std::pair{"--diff", c.diff}}) {
            std::vector<std::string> arguments = {"restore", mode};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            SCOPED_TRACE(std::string(mode) + " " + c.arguments.back());
            const ProcessResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, status) << result.err;
            EXPECT_EQ(result.out.find(site.c), std::string::npos) << result.out;
            if (status == 3) {
                EXPECT_NE(result.err.find(site.c + ": not restored: there is no backup"),
                          std::string::npos)
                    << result.err;
            }
        }
    }
    EXPECT_EQ(treeListing(site.dir.path()), before);
    EXPECT_EQ(runCli({"restore", "--dry-run", "--diff", site.a}).exitCode, 2);
    EXPECT_EQ(runCli({"restore", "--check", site.a}).exitCode, 2);
}

} // namespace
} // namespace qb::test
