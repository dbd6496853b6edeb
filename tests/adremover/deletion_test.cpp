// Which file a block may have deleted: only a regular file of the page's own folder, and only
// once the page has been replaced.
#include "adremover/deletable_file.h"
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

// No file name holds a NUL byte (a UTF-16 page may write one); the system would read the name
// only up to it, and so take another file.
TEST_F(RemovalTest, ANameWithANulByteNamesNoFile) {
    const auto p = page("index.htm", "x");
    writeFile(dir / "x.gif", "gif");
    EXPECT_EQ(deletableFile(p, std::string("x.gif\0.bak", 10)), std::nullopt);
    EXPECT_NE(deletableFile(p, "x.gif"), std::nullopt);
}

struct UseCase {
    const char* name;
    std::string src;                // the block's first src
    std::vector<std::string> pages; // the run's pages besides index.htm, as name=text
    std::string indexOutside;       // index.htm's text outside the block
    bool trashed;
};

void PrintTo(const UseCase& c, std::ostream* out) {
    *out << c.name;
}

// The block's file goes only when no page of the run uses it outside its block and it is no
// page: a file named in a value of a page (names alike in either letter case), a page by the
// page lists' mask or a page of the run stay; a name in a page's text, or a page that is not
// of the run, does not keep it.
std::vector<UseCase> useCases() {
    return {
        {"UsedByNothingElse", "ad.gif", {}, "<p>text</p>", true},
        {"NamedInTheTextOnly", "ad.gif", {"b.htm=<p>the ad.gif, gone</p>"}, "", true},
        {"UsedOutsideTheBlockOfItsPage", "ad.gif", {}, "<img src=\"ad.gif\">", false},
        {"UsedByAnotherPageOfTheRun",
         "ad.gif",
         {"b.htm=<body background='pics/../AD.GIF'>"},
         "",
         false},
        {"UsedWithAQuery", "ad.gif", {"b.htm=<img src=ad.gif?v=2>"}, "", false},
        {"UsedByTheOtherPagesBlockOnly",
         "ad.gif",
         {"b.htm=" + withBlock("b", "<img src=\"ad.gif\">", "")},
         "",
         true},
        {"APageByItsName", "other.htm", {}, "", false},
        {"ATextFileTheDesktopLists", "notes.txt", {}, "", false},
        {"APageOfTheRun", "part.inc", {"part.inc=<p>part</p>"}, "", false},
    };
}

class FileUse : public ::testing::TestWithParam<UseCase> {};

TEST_P(FileUse, KeepsTheBlocksFileWhileAPageUsesIt) {
    const UseCase& c = GetParam();
    TempDir folder;
    std::vector<fs::path> pages{folder / "index.htm"};
    std::vector<std::string> texts{
        withBlock("<p>a</p>", "<img src=\"" + c.src + "\">", c.indexOutside)};
    for (const std::string& entry : c.pages) {
        const std::size_t equals = entry.find('=');
        pages.push_back(folder / entry.substr(0, equals));
        texts.push_back(entry.substr(equals + 1));
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        writeFile(pages[i], texts[i]);
    }
    for (const char* name : {"ad.gif", "other.htm", "notes.txt"}) {
        writeFile(folder / name, name);
    }
    writeFile(folder / "elsewhere.htm", "<img src=\"ad.gif\">"); // no page of the run
    const bool itselfAPage = fs::exists(folder / c.src) && readFile(folder / c.src) != c.src;
    RemovalSetup setup;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    const auto outcomes = AdRemoval(AdMarkers{}, setup).run(pages);
    ASSERT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
    EXPECT_EQ(fs::exists(folder / c.src), !c.trashed);
    EXPECT_EQ(outcomes[0].deletedFile.empty(), !c.trashed);
    if (!c.trashed && !itselfAPage) {
        EXPECT_EQ(readFile(folder / c.src), c.src);
    }

    // A preview over the same pages tells the same.
    TempDir again;
    std::vector<fs::path> previewed;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        previewed.push_back(again.path() / pages[i].filename());
        writeFile(previewed.back(), texts[i]);
    }
    writeFile(again / c.src, "file");
    ByteWriter out;
    out.create(again / "cut");
    AdRemoval preview(AdMarkers{}, RemovalSetup{});
    EXPECT_EQ(preview.cutInto(previewed[0], out, previewed).fileToDelete.empty(), !c.trashed);
    out.close();
}

INSTANTIATE_TEST_SUITE_P(AdRemoval, FileUse, ::testing::ValuesIn(useCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The file goes to the trash of the test's home, on the pages' disk: under files/ by its name
// (another name when that is taken there), with an information file that says where it was,
// percent-encoded, and when it went.
TEST_F(RemovalTest, TheFileGoesToTheTrashWithWhereItWas) {
    const TrashHome home;
    const std::string name = "ad banner\xd1\x8f.gif";
    for (int run = 1; run <= 2; ++run) {
        const auto p = page("index" + std::to_string(run) + ".htm",
                            withBlock("a", "<img src=\"" + name + "\">", "b"));
        writeFile(dir / name, "picture " + std::to_string(run));
        const auto outcomes = this->run({p});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].deletedFile, fs::canonical(dir.path()) / name);
        EXPECT_FALSE(fs::exists(dir / name));
    }
    EXPECT_EQ(listFolder(home.trash()), "files info");
    EXPECT_EQ(readFile(home.trash() / "files" / name), "picture 1");
    EXPECT_EQ(readFile(home.trash() / "files" / (name + ".2")), "picture 2");
    const std::string info = readFile(home.trash() / "info" / (name + ".trashinfo"));
    const std::string where = "[Trash Info]\nPath=" + fs::canonical(dir.path()).string() +
                              "/ad%20banner%D1%8F.gif\nDeletionDate=";
    ASSERT_TRUE(info.starts_with(where)) << info;
    const std::string date = info.substr(where.size());
    // YYYY-MM-DDThh:mm:ss, and the line's end.
    ASSERT_EQ(date.size(), 20u) << date;
    for (std::size_t i = 0; i < 19; ++i) {
        const char expected = i == 4 || i == 7     ? '-'
                              : i == 10            ? 'T'
                              : i == 13 || i == 16 ? ':'
                                                   : '0';
        EXPECT_TRUE(expected == '0' ? std::isdigit(static_cast<unsigned char>(date[i])) != 0
                                    : date[i] == expected)
            << date;
    }
    EXPECT_EQ(date.back(), '\n');
    EXPECT_TRUE(fs::exists(home.trash() / "info" / (name + ".2.trashinfo")));
}

} // namespace
} // namespace qb::test
