// Which file a block may have deleted: only a regular file of the page's own folder, and only
// once the page has been replaced.
#include "removal_harness.h"

#include <set>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Every entry under `root`, as paths relative to it; links are listed, not followed.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        entries.insert(entry.path().lexically_relative(root).string());
    }
    return entries;
}

struct DeletionCase {
    const char* name;
    std::string src;     // "@" stands for the test's root folder
    std::string deleted; // relative to the root; empty: nothing
};

void PrintTo(const DeletionCase& c, std::ostream* out) {
    *out << c.name;
}

// root/outside.gif
// root/site/index.htm (the page), x.gif, real.gif, sub/y.gif, C:/x, http:/host/x.gif,
//           out.gif -> root/outside.gif, alias.gif -> real.gif, away -> root
// root/back.gif -> site/x.gif
std::vector<DeletionCase> deletionCases() {
    return {
        {"FileInTheFolder", "x.gif", "site/x.gif"},
        {"FileInASubfolder", "sub/y.gif", "site/sub/y.gif"},
        {"WindowsSeparators", "sub\\y.gif", "site/sub/y.gif"},
        {"DotSegment", "./x.gif", "site/x.gif"},
        {"LinkInsideToAFileInsideIsRemovedAsALink", "alias.gif", "site/alias.gif"},
        {"ParentEscape", "../outside.gif", ""},
        {"ParentSegmentThatStaysInside", "sub/../x.gif", ""},
        {"SubfolderThenTwoParents", "sub/../../outside.gif", ""},
        {"AbsolutePath", "@/outside.gif", ""},
        {"AbsolutePathIntoTheFolder", "@/site/x.gif", ""},
        {"LinkInsidePointingOutside", "out.gif", ""},
        {"FolderLinkPointingOutside", "away/outside.gif", ""},
        {"LinkOutsidePointingBackInside", "away/back.gif", ""},
        {"DriveLetter", "C:\\x", ""},
        {"WebAddress", "http://host/x.gif", ""},
        {"TheFolderItself", ".", ""},
        {"ASubfolder", "sub", ""},
        {"ThePageItself", "index.htm", ""},
        {"ThePagesBackup", "index.htm~", ""},
        {"NoSuchFile", "missing.gif", ""},
        // No file name holds a NUL byte; the system would read the name only up to it.
        {"NulByteInTheName", std::string("x.gif\0.bak", 10), ""},
    };
}

class Deletion : public ::testing::TestWithParam<DeletionCase> {};

TEST_P(Deletion, OnlyAFileOfThePagesFolder) {
    const DeletionCase& c = GetParam();
    TempDir root;
    const fs::path site = root / "site";
    fs::create_directories(site / "sub");
    fs::create_directories(site / "C:");
    fs::create_directories(site / "http:" / "host");
    writeFile(root / "outside.gif", "outside");
    for (const char* name : {"x.gif", "real.gif", "sub/y.gif", "C:/x", "http:/host/x.gif"}) {
        writeFile(site / name, name);
    }
    fs::create_symlink(root / "outside.gif", site / "out.gif");
    fs::create_symlink("real.gif", site / "alias.gif");
    fs::create_directory_symlink(root.path(), site / "away");
    fs::create_symlink(site / "x.gif", root / "back.gif");
    std::string src = c.src;
    if (src.starts_with("@")) {
        src.replace(0, 1, root.path().string());
    }
    const std::string original = withBlock("a", "<img src=\"" + src + "\">", "b");
    writeFile(site / "index.htm", original);
    std::set<std::string> expected = treeOf(root.path());
    expected.insert("site/index.htm~");
    expected.erase(c.deleted);

    Recorder recorder;
    RemovalSetup setup;
    setup.messages = &recorder;
    const auto outcomes = AdRemoval(AdMarkers{}, setup).run({site / "index.htm"});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
    EXPECT_EQ(readFile(site / "index.htm"), "ab");
    EXPECT_EQ(readFile(site / "index.htm~"), original);
    EXPECT_EQ(treeOf(root.path()), expected);
    EXPECT_EQ(outcomes[0].deletedFile,
              c.deleted.empty() ? fs::path() : fs::canonical(root.path()) / c.deleted);
    EXPECT_EQ(readFile(root / "outside.gif"), "outside");
}

INSTANTIATE_TEST_SUITE_P(AdRemoval, Deletion, ::testing::ValuesIn(deletionCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The backup name is taken by a folder with something in it, so the page cannot be replaced:
// the page stays, and the file its block names stays too.
TEST_F(RemovalTest, APageThatCannotBeReplacedDeletesNothing) {
    const std::string original = withBlock("a", "<img src=\"x.gif\">", "b");
    const auto p = page("index.htm", original);
    writeFile(dir / "x.gif", "gif");
    fs::create_directories(dir / "index.htm~" / "taken");

    const auto outcomes = run({p}, false);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::failed);
    EXPECT_NE(outcomes[0].error, nullptr);
    EXPECT_EQ(readFile(p), original);
    EXPECT_EQ(readFile(dir / "x.gif"), "gif");
    EXPECT_EQ(listFolder(dir.path()), "index.htm index.htm~ x.gif");
}

} // namespace
} // namespace qb::test
