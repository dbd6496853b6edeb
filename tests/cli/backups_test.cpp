// The backups of `clean`, `remove-ads` and `restore`: Quillbrook keeps and puts back only the
// backups it made (marked), keeps every run's previous text with --backup numbered, and leaves
// a page it may not replace as its owner left it.
#include "cli_helpers.h"
#include "pageio/page_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOriginal = "<p>one <span>two</span></p>";
constexpr std::string_view kEditors = "<p>the editor's older text</p>";

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// An editor's "~" file is no backup of the page's text before the run: the page is refused, both
// files stay as they are, and the message names the file and the ways out. With --backup numbered
// every run keeps the text before it, and restore takes them back newest first, but never the
// editor's file.
TEST(Backups, AnEditorsBackupRefusesThePageAndNumberedBackupsKeepEveryRun) {
    TempDir dir;
    const fs::path page = dir / "a.htm";
    writeFile(page, kOriginal);
    writeFile(dir / "a.htm~", kEditors);
    for (const char* command : {"clean", "remove-ads"}) {
        const ProcessResult refused = runIn(dir, {command, "a.htm"});
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, page.string() + ": left as it was: \"" + page.string() +
                                              "~\" is not made by Quillbrook"))
            << refused.err;
        EXPECT_TRUE(contains(refused.err, "move it away, or keep the page's text as PAGE.~N~ "
                                          "with --backup numbered"))
            << refused.err;
        EXPECT_EQ(readFile(page), kOriginal);
        EXPECT_EQ(readFile(dir / "a.htm~"), kEditors);
        EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~");
    }

    ASSERT_EQ(runIn(dir, {"clean", "--backup", "numbered", "a.htm"}).exitCode, 0);
    const std::string cleaned = readFile(page);
    writeFile(page, cleaned + "<p>edited <span>by hand</span></p>");
    const std::string edited = readFile(page);
    ASSERT_EQ(runIn(dir, {"clean", "--backup=numbered", "a.htm"}).exitCode, 0);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm.~1~ a.htm.~2~ a.htm~");
    EXPECT_EQ(readFile(dir / "a.htm.~1~"), kOriginal);
    EXPECT_EQ(readFile(dir / "a.htm.~2~"), edited);
    EXPECT_EQ(readFile(dir / "a.htm~"), kEditors);
    for (const char* backup : {"a.htm.~1~", "a.htm.~2~"}) {
        EXPECT_EQ(backupMarkOf(dir / backup), BackupMark::ours) << backup;
    }

    ProcessResult restored = runIn(dir, {"restore", "-v", "a.htm"});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(contains(restored.err, page.string() + ": restored from a.htm.~2~"))
        << restored.err;
    EXPECT_EQ(readFile(page), edited);
    ASSERT_EQ(runIn(dir, {"restore", "a.htm"}).exitCode, 0);
    EXPECT_EQ(readFile(page), kOriginal);
    EXPECT_EQ(backupMarkOf(page), BackupMark::notOurs);

    restored = runIn(dir, {"restore", "a.htm"});
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_TRUE(contains(restored.err, page.string() + ": left as it was: \"" + page.string() +
                                           "~\" is not made by Quillbrook"))
        << restored.err;
    EXPECT_TRUE(contains(restored.err, "rename it over the page yourself")) << restored.err;
    EXPECT_EQ(readFile(page), kOriginal);
    EXPECT_EQ(readFile(dir / "a.htm~"), kEditors);
}

// A walk for restore finds the pages with a backup of either kind, and never takes a numbered
// backup for a page.
TEST(Backups, RestoreWalksFindNumberedBackups) {
    TempDir dir;
    fs::create_directory(dir / "site");
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
        writeFile(dir / "site" / name, kOriginal);
    }
    ASSERT_EQ(runIn(dir, {"clean", "--backup", "numbered", "site/a.htm"}).exitCode, 0);
    ASSERT_EQ(runIn(dir, {"clean", "site/b.htm"}).exitCode, 0);

    const ProcessResult again = runIn(dir, {"clean", "-r", "--mask", "*", "site"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(listFolder(dir / "site"), "a.htm a.htm.~1~ b.htm b.htm~ c.htm c.htm~");

    fs::remove(dir / "site/c.htm~");
    const ProcessResult restored = runIn(dir, {"restore", "-r", "site"});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(contains(restored.err, "restored 2 pages, 0 not restored")) << restored.err;
    EXPECT_EQ(listFolder(dir / "site"), "a.htm b.htm c.htm");
    EXPECT_EQ(readFile(dir / "site/a.htm"), kOriginal);
}

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// A page its owner may not write is refused before anything changes, root or not; a replaced
// page keeps its owner, group and mode.
TEST(Backups, APageKeepsItsOwnerGroupAndModeOrIsRefused) {
    struct Case {
        const char* name;
        mode_t mode;
        bool refused;
    };
    for (const Case c : {Case{"read-only page", 0444, true}, Case{"owner's page", 0640, false},
                         Case{"set-group-id page", 02664, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path page = dir / "a.htm";
        writeFile(page, kOriginal);
        const bool root = ::geteuid() == 0;
        // Root gives the page to another user and group, which the new file must keep.
        if (root) {
            ASSERT_EQ(::chown(page.c_str(), 4242, 4343), 0);
        }
        ASSERT_EQ(::chmod(page.c_str(), c.mode), 0);
        const struct stat before = statusOf(page);

        const ProcessResult result = runIn(dir, {"clean", "a.htm"});
        const struct stat after = statusOf(page);
        if (c.refused) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(contains(result.err, page.string() + ": not replaced: the page is "
                                                             "write-protected"))
                << result.err;
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(listFolder(dir.path()), "a.htm");
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(after.st_ino, before.st_ino);
        }
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
    }
}

// A user who is not root cannot give a file to another user or to a group they are not in: such
// a page is refused, untouched, rather than changing hands; their own page is cleaned.
TEST(Backups, AUsersCleanRefusesAPageWhoseOwnerOrGroupItCannotKeep) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make pages of other users and run as \"nobody\"";
    }
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* reason; // empty: cleaned
    };
    const Case cases[] = {
        {"nobody's page", 65534, 65534, 0640, ""},
        {"nobody's page in the root group", 65534, 0, 0664,
         "belongs to another user or to a group"},
        {"root's page, writable for all", 0, 0, 0666, "belongs to another user or to a group"},
        {"root's page", 0, 0, 0644, "the page is write-protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const fs::path page = dir / "a.htm";
        writeFile(page, kOriginal);
        ASSERT_EQ(::chown(page.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(page.c_str(), c.mode), 0);
        const struct stat before = statusOf(page);
        ProcessOptions options;
        options.uid = 65534;
        options.gid = 65534;
        const ProcessResult result = runCli({"clean", page.string()}, options);
        if (result.exitCode == 126 && result.err.empty()) {
            GTEST_SKIP() << "cannot run the program as uid 65534 here";
        }
        const struct stat after = statusOf(page);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (std::string_view(c.reason).empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(readFile(page), kOriginal);
            continue;
        }
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(readFile(page), kOriginal);
        EXPECT_EQ(listFolder(dir.path()), "a.htm");
    }
}

} // namespace
} // namespace qb::test
