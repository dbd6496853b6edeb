#include "app/file_commands.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qb::app {
namespace {

namespace fs = std::filesystem;
using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// What lies in a folder before a command: files with their text, and sub-folders.
struct Entry {
    const char* name;
    const char* text; // null: a folder
};

void lay(const fs::path& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.text == nullptr) {
            fs::create_directory(folder / entry.name);
        } else {
            writeFile(folder / entry.name, entry.text);
        }
    }
}

// The home and its trash lie in a temporary folder on the pages' own disk, so that a delete
// goes to that trash and never to the real user's.
class DeleteFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home_ / "data");
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        fs::create_directory(pages_);
    }
    fs::path trashed(const char* name) const { return home_ / "data/Trash/files" / name; }

    TempDir root_;
    const fs::path home_ = root_ / "home";
    const fs::path pages_ = root_ / "pages";
};

struct DeleteCase {
    const char* what;
    std::vector<Entry> before;
    const char* page;
    const char* after;   // the folder's entries afterwards, sorted, separated by blanks
    const char* trashed; // what the trash's files folder holds afterwards
};

TEST_F(DeleteFile, MovesFilesToTheTrashButNoFolder) {
    const std::vector<DeleteCase> cases = {
        {"a file", {{"a.htm", "x"}, {"b.htm", "y"}}, "a.htm", "b.htm", "a.htm"},
        {"a backup", {{"a.htm", "x"}, {"a.htm~", "y"}}, "a.htm~", "a.htm", "a.htm~"},
        {"an empty folder", {{"d.htm", nullptr}}, "d.htm", "d.htm", ""},
        {"a missing file: nothing", {{"b.htm", "y"}}, "a.htm", "b.htm", ""},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pages_);
        fs::remove_all(home_ / "data/Trash");
        fs::create_directory(pages_);
        lay(pages_, c.before);
        deleteFile(pages_ / c.page);
        EXPECT_EQ(listFolder(pages_), c.after);
        const fs::path files = home_ / "data/Trash/files";
        EXPECT_EQ(fs::exists(files) ? listFolder(files) : "", c.trashed);
        if (*c.trashed != '\0') {
            // The trash knows where the file came from, so the file manager can put it back.
            const std::string info = std::string(c.trashed) + ".trashinfo";
            EXPECT_NE(readFile(home_ / "data/Trash/info" / info)
                          .find("Path=" + (pages_ / c.page).string() + "\n"),
                      std::string::npos);
        }
    }
}

TEST_F(DeleteFile, TakesALinkAwayButNotWhatItLeadsTo) {
    lay(pages_, {{"page.htm", "text"}, {"site", nullptr}});
    fs::create_symlink(pages_ / "page.htm", pages_ / "link.htm");
    fs::create_symlink(pages_ / "site", pages_ / "site.htm");

    deleteFile(pages_ / "link.htm");
    deleteFile(pages_ / "site.htm"); // leads to a folder: stays
    EXPECT_TRUE(fs::is_symlink(trashed("link.htm")));
    EXPECT_EQ(readFile(pages_ / "page.htm"), "text");
    EXPECT_TRUE(fs::is_symlink(pages_ / "site.htm"));
    EXPECT_TRUE(fs::is_directory(pages_ / "site"));
}

// Without a trash nothing is deleted, and nothing is made beside the page.
TEST_F(DeleteFile, WithoutATrashTheFileStays) {
    writeFile(root_ / "not-a-folder", "");
    ::setenv("XDG_DATA_HOME", (root_ / "not-a-folder").c_str(), 1);
    lay(pages_, {{"a.htm", "x"}});
    try {
        deleteFile(pages_ / "a.htm");
        ADD_FAILURE() << "deleted without a trash";
    } catch (const NotMovedToTrash& error) {
        EXPECT_EQ(error.file(), pages_ / "a.htm");
        EXPECT_EQ(error.trash(), root_ / "not-a-folder/Trash");
    }
    EXPECT_EQ(listFolder(pages_), "a.htm");
}

// A folder that may not be written keeps its files, and the error says why.
TEST_F(DeleteFile, AReadOnlyFolderKeepsItsFiles) {
    lay(pages_, {{"a.htm", "x"}});
    ::chmod(root_.path().c_str(), 0755);
    ::chmod(pages_.c_str(), 0555);
    // Root writes every folder: the command runs as "nobody" then.
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    int errorNumber = 0;
    try {
        deleteFile(pages_ / "a.htm");
    } catch (const qb::FileError& error) {
        EXPECT_EQ(error.action(), qb::FileAction::remove);
        EXPECT_EQ(error.path(), pages_ / "a.htm");
        errorNumber = error.code().value();
    }
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    ::chmod(pages_.c_str(), 0755);
    EXPECT_EQ(errorNumber, EACCES);
    EXPECT_EQ(listFolder(pages_), "a.htm");
}

struct TildeCase {
    const char* what;
    std::vector<Entry> before;
    const char* page;
    std::vector<Entry> after; // every entry afterwards, with its text
    int errorNumber = 0;      // of the rename that failed; 0: none
};

TEST(RemoveTildes, RenamesUnlessTheNameIsTakenOrGone) {
    const std::vector<TildeCase> cases = {
        {"a backup", {{"a.htm~", "old"}}, "a.htm~", {{"a.htm", "old"}}},
        {"a numbered backup", {{"h.htm.~2~", "old"}}, "h.htm.~2~", {{"h.htm", "old"}}},
        {"every tilde goes", {{"b~.htm~~", "old"}}, "b~.htm~~", {{"b.htm", "old"}}},
        {"the page's name is taken",
         {{"c.htm", "new"}, {"c.htm~", "old"}},
         "c.htm~",
         {{"c.htm", "new"}, {"c.htm~", "old"}},
         EEXIST},
        {"a folder holds the name",
         {{"d.htm", nullptr}, {"d.htm~", "old"}},
         "d.htm~",
         {{"d.htm", nullptr}, {"d.htm~", "old"}},
         EEXIST},
        {"no tilde: stays", {{"e.htm", "text"}}, "e.htm", {{"e.htm", "text"}}},
        {"only tildes: no name left", {{"~~", "text"}}, "~~", {{"~~", "text"}}},
        {"a folder is never renamed", {{"f~.htm", nullptr}}, "f~.htm", {{"f~.htm", nullptr}}},
        {"a missing file", {{"g.htm", "text"}}, "g.htm~", {{"g.htm", "text"}}, ENOENT},
    };
    for (const TildeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        lay(folder.path(), c.before);
        // The "~" files are Quillbrook's backups.
        for (const Entry& entry : c.before) {
            if (entry.text != nullptr && std::string_view(entry.name).ends_with('~')) {
                qb::markAsBackup(folder / entry.name);
            }
        }
        int errorNumber = 0;
        try {
            removeTildes(folder / c.page);
        } catch (const qb::FileError& error) {
            EXPECT_EQ(error.action(), qb::FileAction::rename);
            EXPECT_EQ(error.detail().from, folder / c.page);
            errorNumber = error.code().value();
        }
        EXPECT_EQ(errorNumber, c.errorNumber);
        std::string expected;
        for (const Entry& entry : c.after) {
            if (!expected.empty()) {
                expected += ' ';
            }
            expected += entry.name;
            if (entry.text == nullptr) {
                EXPECT_TRUE(fs::is_directory(folder / entry.name)) << entry.name;
            } else {
                EXPECT_EQ(readFile(folder / entry.name), entry.text) << entry.name;
            }
        }
        EXPECT_EQ(listFolder(folder.path()), expected);
        if (errorNumber == 0 && c.after.size() == 1 && c.after[0].text != nullptr &&
            c.after[0].name != std::string_view(c.page)) {
            EXPECT_EQ(qb::backupMarkOf(folder / c.after[0].name), qb::BackupMark::notOurs);
        }
    }
}

// A "~" file Quillbrook did not make (an editor's backup) is not known to hold the page's text:
// it keeps its name, and the refusal names it.
TEST(RemoveTildes, AnotherProgramsBackupKeepsItsName) {
    TempDir folder;
    writeFile(folder / "a.htm~", "the editor's");
    try {
        removeTildes(folder / "a.htm~");
        ADD_FAILURE() << "renamed another program's file";
    } catch (const qb::FileError& error) {
        EXPECT_EQ(error.code(), qb::PageErrc::backupNotOurs);
        EXPECT_EQ(error.detail().from, folder / "a.htm~");
    }
    EXPECT_EQ(listFolder(folder.path()), "a.htm~");
}

} // namespace
} // namespace qb::app
