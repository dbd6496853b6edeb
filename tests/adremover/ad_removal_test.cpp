// The command over a list of pages: order, messages, the input error path ending the command,
// folders and wide encodings, and a real page with a hosting provider's block.
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "removal_harness.h"
#include "support/wide_text.h"

namespace qb::test {
namespace {

const std::string kWithBlock = withBlock("<p>a</p>\r\n", "<img src=\"ad.gif\">", "\r\n<p>b</p>");
const std::string kFreed = "<p>a</p>\r\n\r\n<p>b</p>";
const std::string kWithoutBlock = "<p>no block here</p>\r\n";

TEST_F(RemovalTest, EmptyListOnlySaysNoFileWasChosen) {
    EXPECT_TRUE(AdRemoval(markers, RemovalSetup{&recorder, {}}).run({}, false).empty());
    EXPECT_EQ(recorder.messages, onlyMessage(kNoFileSelectedMessage));
}

TEST_F(RemovalTest, NothingSelectedStillEndsWithTheClosingMessage) {
    EXPECT_TRUE(run({}).empty());
    EXPECT_EQ(recorder.messages, onlyMessage(kAdsRemovedMessage));
}

TEST_F(RemovalTest, AnOlderBackupIsKept) {
    const auto a = page("a.htm", kWithBlock);
    writeFile(dir / "a.htm~", "the backup of an earlier run");
    markAsBackup(dir / "a.htm~");
    run({a});
    EXPECT_EQ(readFile(a), kFreed);
    EXPECT_EQ(readFile(dir / "a.htm~"), "the backup of an earlier run");
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~");
}

// As the desktop runs it: the pages before the one without the block are replaced, the pages
// after it are not visited, and the closing message is not shown.
TEST_F(RemovalTest, InputErrorEndsTheCommand) {
    const auto a = page("a.htm", kWithBlock);
    const auto b = page("b.htm", kWithoutBlock);
    const auto c = page("c.htm", kWithBlock);
    writeFile(dir / "ad.gif", "gif");

    const auto outcomes = run({a, b, c});

    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed);
    EXPECT_EQ(outcomes[1].status, RemovalStatus::blockNotFound);
    EXPECT_EQ(recorder.messages, onlyMessage(kInputErrorMessage));
    EXPECT_EQ(readFile(a), kFreed);
    EXPECT_EQ(readFile(b), kWithoutBlock);
    EXPECT_EQ(readFile(c), kWithBlock);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm c.htm");
}

// As the command line runs it, with pages flushed in groups: every page is visited in order.
TEST_F(RemovalTest, GoingOnPastFailuresVisitsEveryPage) {
    const auto a = page("a.htm", kWithBlock);
    const auto b = page("b.htm", kWithoutBlock);
    const auto missing = dir / "missing.htm";
    std::filesystem::create_directory(dir / "folder");
    const auto c = page("c.htm", kWithBlock);

    const auto outcomes = run({a, b, missing, dir / "folder", c}, false, 2);

    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed);
    EXPECT_EQ(outcomes[1].status, RemovalStatus::blockNotFound);
    EXPECT_EQ(outcomes[2].status, RemovalStatus::failed);
    EXPECT_EQ(outcomes[3].status, RemovalStatus::skipped);
    EXPECT_EQ(outcomes[4].status, RemovalStatus::removed);
    ASSERT_EQ(recorder.finished.size(), 5u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(recorder.finished[i].page, outcomes[i].page);
    }
    EXPECT_EQ(recorder.finished[1].status, PageStatus::failed);
    EXPECT_NE(errorText(recorder.finished[1].error).find(kDefaultStartText), std::string::npos);
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{std::string(kInputErrorMessage),
                                                           std::string(kAdsRemovedMessage)}));
    EXPECT_EQ(readFile(c), kFreed);
    EXPECT_EQ(listFolder(dir.path()), "a.htm a.htm~ b.htm c.htm c.htm~ folder");
}

TEST_F(RemovalTest, FolderIsSkipped) {
    std::filesystem::create_directory(dir / "folder");
    const auto outcomes = run({dir / "folder"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::skipped);
    EXPECT_EQ(recorder.messages, onlyMessage(kAdsRemovedMessage));
    EXPECT_EQ(listFolder(dir.path()), "folder");
}

// The cut of one page into a writer, for a preview: the new text and the file a run would delete,
// or the missing marker; and no file changed or deleted.
TEST_F(RemovalTest, CutIntoWritesTheNewTextAndChangesNoFile) {
    const auto a = page("a.htm", kWithBlock);
    const auto b = page("b.htm", kWithoutBlock);
    writeFile(dir / "ad.gif", "gif");
    AdRemoval command(markers, RemovalSetup{});
    struct Case {
        std::filesystem::path page;
        RemovalStatus status;
        std::string text;                   // the new text, when the block is found
        std::filesystem::path fileToDelete; // what a run would delete
    };
    const auto adFile = std::filesystem::canonical(dir.path()) / "ad.gif";
    for (const Case& c : {Case{a, RemovalStatus::removed, kFreed, adFile},
                          Case{b, RemovalStatus::blockNotFound, "", ""}}) {
        ByteWriter out;
        out.create(dir / "out");
        const RemovalOutcome outcome = command.cutInto(c.page, out);
        out.close();
        EXPECT_EQ(outcome.page, c.page);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.error == nullptr, c.status == RemovalStatus::removed)
            << errorText(outcome.error);
        EXPECT_EQ(outcome.fileToDelete, c.fileToDelete);
        if (c.status == RemovalStatus::removed) {
            EXPECT_EQ(readFile(dir / "out"), c.text);
        }
        std::filesystem::remove(dir / "out");
    }
    EXPECT_EQ(readFile(a), kWithBlock);
    EXPECT_EQ(listFolder(dir.path()), "a.htm ad.gif b.htm");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(RemovalTest, WideEncodingsAreCutInTheirOwnEncoding) {
    for (const auto& form : wideForms()) {
        SCOPED_TRACE(form.name);
        const std::string text = encodeWide(kWithBlock, form);
        const auto p = page("wide.htm", text);
        const auto outcomes = run({p}, false);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
        EXPECT_EQ(readFile(p), encodeWide(kFreed, form));
        EXPECT_EQ(readFile(dir / "wide.htm~"), text);
        std::filesystem::remove(dir / "wide.htm~");
    }
}

// A wide page that breaks its encoding is refused, and left as it was with nothing beside it;
// where the first failure ends the command, the refusal is the error it ends with.
TEST_F(RemovalTest, BrokenWidePagesAreRefusedAndLeftUnchanged) {
    const std::string text = encodeWide(kWithBlock, wideForms()[0]) + std::string("\0\xDC", 2);
    const auto p = page("wide.htm", text);
    const auto outcomes = run({p}, false);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::failed);
    EXPECT_NE(errorText(outcomes[0].error).find("byte " + std::to_string(text.size() - 2)),
              std::string::npos)
        << errorText(outcomes[0].error);
    EXPECT_EQ(readFile(p), text);
    EXPECT_EQ(listFolder(dir.path()), "wide.htm");
    EXPECT_THROW(run({p}), FileError);
    EXPECT_EQ(listFolder(dir.path()), "wide.htm");
}

// The cut drops the byte after the end marker; where that byte starts a longer character, the
// cut text is not UTF-8 and the wide page is refused rather than written half right.
TEST_F(RemovalTest, AWidePageWhoseCutWouldSplitACharacterIsRefused) {
    const std::string cutText = "<p>a</p><" + std::string(kDefaultStartText) + ">x<" +
                                std::string(kDefaultEndText) + "\xD0\x96 b";
    const std::string text = encodeWide(cutText, wideForms()[1]);
    const auto p = page("wide.htm", text);
    const auto outcomes = run({p}, false);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::failed);
    EXPECT_NE(errorText(outcomes[0].error).find("UTF-8"), std::string::npos)
        << errorText(outcomes[0].error);
    EXPECT_EQ(readFile(p), text);
    EXPECT_EQ(listFolder(dir.path()), "wide.htm");
}

// A Greek page that a hosting provider framed its block into: the block goes byte for byte, its
// "src" is a web address, so nothing is deleted, even where that address names a file here.
TEST_F(RemovalTest, RealPageWithAHostingProvidersBlock) {
    if (corpusDir().empty()) {
        GTEST_SKIP() << "the shared corpus of pages is not in this checkout";
    }
    const std::string original = readFile(corpusDir() / "legacy/el-1253_ekklisia_address.htm");
    markers.startText = "!-- following code added by server. PLEASE REMOVE --";
    markers.endText = "!-- preceding code added by server. PLEASE REMOVE --";
    const std::size_t start = original.find("<" + markers.startText + ">");
    const std::string end = "<" + markers.endText + ">";
    const std::size_t endAt = original.find(end, start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(endAt, std::string::npos);
    const std::string expected = original.substr(0, start) + original.substr(endAt + end.size());
    const auto p = page("ekklisia.htm", original);
    const auto addressAsPath = dir / "http:" / "us.geocities.com" / "js_source" / "div03.js";
    std::filesystem::create_directories(addressAsPath.parent_path());
    writeFile(addressAsPath, "script");

    const auto outcomes = run({p});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
    EXPECT_TRUE(outcomes[0].deletedFile.empty());
    EXPECT_EQ(readFile(p), expected);
    EXPECT_EQ(readFile(dir / "ekklisia.htm~"), original);
    EXPECT_TRUE(std::filesystem::exists(addressAsPath));
    EXPECT_EQ(listFolder(dir.path()), "ekklisia.htm ekklisia.htm~ http:");
    EXPECT_EQ(recorder.messages, onlyMessage(kAdsRemovedMessage));
}

} // namespace
} // namespace qb::test
