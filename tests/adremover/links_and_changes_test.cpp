// The ad remover's replacement of pages selected through symbolic links, and of pages that
// another program writes meanwhile, over real files. (Failing file operations: the page batch's
// fault table in tests/pageio.)
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "removal_harness.h"

#include <fstream>
#include <optional>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Page i names its own picture, which goes once the page is replaced.
std::string picture(std::size_t i) {
    return "ad" + std::to_string(i) + ".gif";
}
std::string oldText(std::size_t i) {
    return withBlock("<p>page " + std::to_string(i) + "</p>", "<img src=\"" + picture(i) + "\">",
                     "<p>end</p>");
}
std::string newText(std::size_t i) {
    return "<p>page " + std::to_string(i) + "</p><p>end</p>";
}
const std::string kOlderBackup = "the backup of an earlier run";

class RemovalThroughLinks : public RemovalTest {
  protected:
    RemovalThroughLinks() {
        fs::create_directory(pages);
        fs::create_directory(links);
        writeFile(target, oldText(0));
        writeFile(pages / picture(0), "gif");
        writeFile(links / picture(0), "gif beside the link");
    }

    fs::path pages = dir / "pages";
    fs::path links = dir / "links";
    fs::path target = pages / "page.htm";
};

// The page the link names loses its block in its own folder and the picture beside it goes;
// the link stays a link, and the file of the same name beside the link stays.
TEST_F(RemovalThroughLinks, ALinkStandsForThePageItNames) {
    fs::create_symlink("page.htm", pages / "inner.htm");
    fs::create_symlink("../pages/inner.htm", links / "link.htm");

    const auto outcomes = run({links / "link.htm"});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].page, links / "link.htm");
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
    EXPECT_EQ(readFile(target), newText(0));
    EXPECT_EQ(readFile(pages / "page.htm~"), oldText(0));
    EXPECT_EQ(listFolder(pages), "inner.htm page.htm page.htm~");
    EXPECT_EQ(listFolder(links), "ad0.gif link.htm");
    EXPECT_TRUE(fs::is_symlink(links / "link.htm"));
    EXPECT_TRUE(fs::is_symlink(pages / "inner.htm"));
    EXPECT_EQ(readFile(links / "link.htm"), newText(0));
}

TEST_F(RemovalThroughLinks, ALinkToNothingOrToAFolderIsRefusedAndNothingChanges) {
    for (const fs::path& to : {pages / "missing.htm", pages}) {
        SCOPED_TRACE(to.string());
        fs::create_symlink(to, links / "link.htm");

        const auto outcomes = run({links / "link.htm"}, false);

        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].status, RemovalStatus::failed);
        EXPECT_NE(errorText(outcomes[0].error).find((links / "link.htm").string()),
                  std::string::npos)
            << errorText(outcomes[0].error);
        EXPECT_EQ(listFolder(pages), "ad0.gif page.htm");
        EXPECT_EQ(listFolder(links), "ad0.gif link.htm");
        EXPECT_EQ(readFile(target), oldText(0));
        fs::remove(links / "link.htm");
    }
}

// Another program appends to the page just before the swap: its text is kept, the older backup
// and the picture too, and the user is told.
TEST_F(RemovalTest, APageWrittenMeanwhileIsNotReplaced) {
    const auto a = page("a.htm", oldText(0));
    writeFile(dir / picture(0), "gif");
    writeFile(dir / "a.htm~", kOlderBackup);
    markAsBackup(dir / "a.htm~");
    fileops::FaultPlan plan;
    plan.beforeOperation = [&](const char* operation) {
        if (std::string_view(operation) == "stat" && readFile(a) == oldText(0)) {
            std::ofstream(a, std::ios::binary | std::ios::app) << "<p>added meanwhile</p>";
        }
    };
    std::optional<FileError> failure;
    {
        fileops::FaultScope scope(plan);
        try {
            run({a});
        } catch (const FileError& e) {
            failure = e;
        }
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), make_error_code(PageErrc::changedWhileCleaned));
    EXPECT_EQ(failure->path(), a);
    EXPECT_EQ(readFile(a), oldText(0) + "<p>added meanwhile</p>");
    EXPECT_EQ(readFile(dir / "a.htm~"), kOlderBackup);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ ad0.gif");
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
} // namespace qb::test
