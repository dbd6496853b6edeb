// Quillbrook's own backups: their names, their mark, and restore taking the newest one back,
// never a "~" file another program made.
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "pageio/page_permissions.h"
#include "pageio/page_restore.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

TEST(BackupNames, NumberedAndSimpleNamesStandForTheirPage) {
    struct Case {
        const char* name;
        const char* page;     // pageNameOfBackup
        std::uint64_t number; // backupNumberOf the page "a.htm"
    };
    const Case cases[] = {
        {"a.htm~", "a.htm", 0},
        {"a.htm.~1~", "a.htm", 1},
        {"a.htm.~12~", "a.htm", 12},
        {"a.htm.~0~", "a.htm.~0", 0},
        {"a.htm.~01~", "a.htm.~01", 0},
        {"a.htm.~x~", "a.htm.~x", 0},
        {"a.htm.~~", "a.htm.~", 0},
        {"b.htm.~3~", "b.htm", 0},
        {"a.htm", "", 0},
        {"~", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageNameOfBackup(c.name), c.page) << c.name;
        EXPECT_EQ(backupNumberOf(c.name, "a.htm"), c.number) << c.name;
    }
}

TEST(BackupMarks, OnlyAMarkedFileIsOurs) {
    TempDir dir;
    writeFile(dir / "a.htm~", "editor's");
    EXPECT_EQ(backupMarkOf(dir / "a.htm~"), BackupMark::notOurs);
    ASSERT_TRUE(markAsBackup(dir / "a.htm~"));
    EXPECT_EQ(backupMarkOf(dir / "a.htm~"), BackupMark::ours);
    unmarkBackup(dir / "a.htm~");
    EXPECT_EQ(backupMarkOf(dir / "a.htm~"), BackupMark::notOurs);

    // A file system without extended attributes: nothing can be told, and nothing marked.
    fileops::FaultPlan noMarks;
    noMarks.failAt = 1;
    noMarks.failFromThenOn = true;
    noMarks.error = ENOTSUP;
    const fileops::FaultScope scope(noMarks);
    EXPECT_EQ(backupMarkOf(dir / "a.htm~"), BackupMark::cannotTell);
    EXPECT_FALSE(markAsBackup(dir / "a.htm~"));
}

void writeBackup(const fs::path& path, const std::string& text, bool marked = true) {
    writeFile(path, text);
    if (marked) {
        markAsBackup(path);
    }
}

// Each restore takes the newest backup back: the numbered ones from the highest down, then
// PAGE~; the page is unmarked afterwards, and the backup's name is free.
TEST(RestoreNewest, NumberedBackupsFromTheHighestThenTheSimpleOne) {
    TempDir dir;
    const fs::path page = dir / "a.htm";
    writeFile(page, "now");
    writeBackup(dir / "a.htm~", "first");
    writeBackup(dir / "a.htm.~1~", "second");
    writeBackup(dir / "a.htm.~3~", "third"); // ~2~ was removed by hand
    for (const char* expected : {"third", "second", "first"}) {
        restoreBackup(page);
        EXPECT_EQ(readFile(page), expected);
        EXPECT_EQ(backupMarkOf(page), BackupMark::notOurs);
    }
    EXPECT_EQ(listFolder(dir.path()), "a.htm");
    try {
        restoreBackup(page);
        ADD_FAILURE() << "restored without a backup";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), PageErrc::noBackup);
    }
}

// A backup Quillbrook did not make is never put over the page, whichever kind is the newest.
TEST(RestoreNewest, ABackupNotOursIsRefusedAndBothFilesStay) {
    struct Case {
        const char* backup;   // the newest backup, another program's
        const char* olderOwn; // an older backup of ours, or none
        bool noMarks;         // the file system keeps no extended attributes
        PageErrc code;
    };
    for (const Case c : {Case{"a.htm~", nullptr, false, PageErrc::backupNotOurs},
                         Case{"a.htm.~2~", "a.htm.~1~", false, PageErrc::backupNotOurs},
                         Case{"a.htm~", nullptr, true, PageErrc::backupCannotBeTold}}) {
        SCOPED_TRACE(c.backup);
        TempDir dir;
        writeFile(dir / "a.htm", "now");
        writeBackup(dir / c.backup, "editor's", false);
        if (c.olderOwn != nullptr) {
            writeBackup(dir / c.olderOwn, "ours");
        }
        fileops::FaultPlan noMarks;
        noMarks.onlyOperation = "getxattr";
        noMarks.failAt = 1;
        noMarks.failFromThenOn = true;
        noMarks.error = ENOTSUP;
        std::optional<fileops::FaultScope> scope;
        if (c.noMarks) {
            scope.emplace(noMarks);
        }
        try {
            restoreBackup(dir / "a.htm");
            ADD_FAILURE() << "restored from another program's file";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.path(), dir / c.backup);
        }
        EXPECT_EQ(readFile(dir / "a.htm"), "now");
        EXPECT_EQ(readFile(dir / c.backup), "editor's");
    }
}

TEST(ReplacementRefusal, ByTheModeOwnerAndGroupOfThePage) {
    const Credentials root{0, 0, {}};
    const Credentials user{1000, 1000, {1000, 24}};
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        const Credentials& process;
        std::optional<PageErrc> refusal;
    };
    const Case cases[] = {
        {"the user's own page", 0644, 1000, 1000, user, std::nullopt},
        {"in one of the user's groups", 0640, 1000, 24, user, std::nullopt},
        {"mode 444, the user's", 0444, 1000, 1000, user, PageErrc::pageWriteProtected},
        {"mode 444, as root", 0444, 1000, 1000, root, PageErrc::pageWriteProtected},
        {"mode 464: its owner's don't-touch", 0464, 2000, 1000, user, PageErrc::pageWriteProtected},
        {"another user's page, as root", 0600, 2000, 2000, root, std::nullopt},
        {"another user's, group-writable", 0664, 2000, 1000, user, PageErrc::ownerNotKept},
        {"the user's, in a group they are not in", 0664, 1000, 50, user, PageErrc::ownerNotKept},
    };
    for (const Case& c : cases) {
        struct stat page {};
        page.st_mode = S_IFREG | c.mode;
        page.st_uid = c.owner;
        page.st_gid = c.group;
        EXPECT_EQ(replacementRefusal(page, c.process), c.refusal) << c.name;
    }
}

} // namespace
} // namespace qb::test
