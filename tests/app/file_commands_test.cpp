/*
 * Runs deleteFile and removeTildes on real files in a new temporary folder and compares what the
 * folder holds afterwards. The table tests take one path: lay() builds the starting entries, the
 * command gets one path inside the folder, and listFolder() returns the remaining names as one
 * string to compare. Links are tested apart, because an Entry can describe a file or a folder but
 * no link.
 */
#include "app/file_commands.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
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

// Entries are made in the order given, so a name inside a sub-folder would need that folder laid
// first.
void lay(const TempDir& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.text == nullptr) {
            fs::create_directory(folder / entry.name);
        } else {
            writeFile(folder / entry.name, entry.text);
        }
    }
}

struct DeleteCase {
    const char* what;
    std::vector<Entry> before;
    const char* page;
    const char* after; // the folder's entries afterwards, sorted, separated by blanks
};

TEST(DeleteFile, DeletesFilesAndLinksButNoFolder) {
    const std::vector<DeleteCase> cases = {
        {"a file", {{"a.htm", "x"}, {"b.htm", "y"}}, "a.htm", "b.htm"},
        {"a backup", {{"a.htm", "x"}, {"a.htm~", "y"}}, "a.htm~", "a.htm"},
        {"an empty folder", {{"d.htm", nullptr}}, "d.htm", "d.htm"},
        {"a missing file: nothing", {{"b.htm", "y"}}, "a.htm", "b.htm"},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        lay(folder, c.before);
        // The folder row expects d.htm to stay. An empty folder is one that a plain fs::remove
        // would take, so a command without a check of the type would fail there.
        deleteFile(folder / c.page);
        EXPECT_EQ(listFolder(folder.path()), c.after);
    }
}

TEST(DeleteFile, TakesALinkAwayButNotWhatItLeadsTo) {
    TempDir folder;
    lay(folder, {{"page.htm", "text"}, {"site", nullptr}});
    fs::create_symlink(folder / "page.htm", folder / "link.htm");
    fs::create_symlink(folder / "site", folder / "site.htm");

    deleteFile(folder / "link.htm");
    deleteFile(folder / "site.htm"); // leads to a folder: stays
    // symlink_status looks at the link itself. Plain exists() follows it and would also be false
    // for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link.htm")));
    EXPECT_EQ(readFile(folder / "page.htm"), "text");
    EXPECT_TRUE(fs::is_symlink(folder / "site.htm"));
    EXPECT_TRUE(fs::is_directory(folder / "site"));
}

struct TildeCase {
    const char* what;
    std::vector<Entry> before;
    const char* page;
    std::vector<Entry> after; // every entry afterwards, with its text
};

TEST(RemoveTildes, RenamesUnlessTheNameIsTakenOrGone) {
    const std::vector<TildeCase> cases = {
        {"a backup", {{"a.htm~", "old"}}, "a.htm~", {{"a.htm", "old"}}},
        {"every tilde goes", {{"b~.htm~~", "old"}}, "b~.htm~~", {{"b.htm", "old"}}},
        {"the page's name is taken",
         {{"c.htm", "new"}, {"c.htm~", "old"}},
         "c.htm~",
         {{"c.htm", "new"}, {"c.htm~", "old"}}},
        {"a folder holds the name",
         {{"d.htm", nullptr}, {"d.htm~", "old"}},
         "d.htm~",
         {{"d.htm", nullptr}, {"d.htm~", "old"}}},
        {"no tilde: stays", {{"e.htm", "text"}}, "e.htm", {{"e.htm", "text"}}},
        {"only tildes: no name left", {{"~~", "text"}}, "~~", {{"~~", "text"}}},
        {"a folder is never renamed", {{"f~.htm", nullptr}}, "f~.htm", {{"f~.htm", nullptr}}},
        {"a missing file: nothing", {{"g.htm", "text"}}, "g.htm~", {{"g.htm", "text"}}},
    };
    for (const TildeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        lay(folder, c.before);
        removeTildes(folder / c.page);
        std::string expected;
        // The names are joined as written, so the after list has to be in sorted order: c.htm and
        // c.htm~ become "c.htm c.htm~". The comparison below the loop then fails on an entry too
        // many as well as on a missing one.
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
    }
}

} // namespace
} // namespace qb::app
