// The ad remover's replacement under failing file operations, pages selected through symbolic
// links, and pages that another program writes meanwhile, over real files.
#include "cleaning/file_error.h"
#include "cleaning/file_ops.h"
#include "removal_harness.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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
    // withBlock sets the picture's tag between the default markers, so taking the block out leaves
    // exactly what newText returns for the same i.
    return withBlock("<p>page " + std::to_string(i) + "</p>", "<img src=\"" + picture(i) + "\">",
                     "<p>end</p>");
}
std::string newText(std::size_t i) {
    // For i = 2 this is "<p>page 2</p><p>end</p>": the text before and after the block joined,
    // with neither marker left.
    return "<p>page " + std::to_string(i) + "</p><p>end</p>";
}
// Differs from every oldText, so a check can tell a backup that was left alone from one
// overwritten with the page's text.
const std::string kOlderBackup = "the backup of an earlier run";

// One way of running the remover. With olderBackup set, each page starts with a "~" file already
// beside it.
struct Scenario {
    const char* name;
    bool olderBackup;
    std::size_t pages;
    std::size_t flushGroupSize;
    bool stopAtFirstFailure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Scenario's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// The two scenarios with three pages differ in what a failure may leave behind: one goes on to the
// remaining pages in a single flush group, the other flushes each page and stops.
const Scenario kScenarios[] = {
    {"one page", false, 1, 1, true},
    {"one page, older backup", true, 1, 1, true},
    {"group as the command line flushes it", true, 3, 3, false},
    {"pages one by one, stopping at the first failure", false, 3, 1, true},
};

// Everything a run tells its user: the outcome per page, the text of an escaping FileError, and
// the messages.
struct RemovalRun {
    std::vector<RemovalOutcome> outcomes;
    std::optional<std::string> thrown;
    Recorder recorder;
};

// Index i ties a page to its text and picture, so callers can check pages[i] against oldText(i),
// newText(i) and picture(i).
std::vector<fs::path> writePages(const TempDir& dir, const Scenario& s) {
    std::vector<fs::path> pages;
    for (std::size_t i = 0; i < s.pages; ++i) {
        pages.push_back(dir / ("page" + std::to_string(i) + ".htm"));
        writeFile(pages.back(), oldText(i));
        writeFile(dir / picture(i), "gif");
        if (s.olderBackup) {
            writeFile(pages.back().string() + "~", kOlderBackup);
        }
    }
    return pages;
}

// The plan is taken by reference because the caller reads its calls and failedOperation after the
// run.
void runRemoval(const Scenario& s, const std::vector<fs::path>& pages, fileops::FaultPlan& plan,
                RemovalRun& run) {
    RemovalSetup setup;
    setup.messages = &run.recorder;
    setup.stopAtFirstFailure = s.stopAtFirstFailure;
    setup.flushGroupSize = s.flushGroupSize;
    AdRemoval removal(AdMarkers{}, setup);
    // The scope starts once the remover is built and ends when this function returns, so the
    // caller's own writing and checking of files lies outside it.
    fileops::FaultScope scope(plan);
    try {
        // Assigned only if run returns. After an exception outcomes stays empty, and the test then
        // treats no page as announced.
        run.outcomes = removal.run(pages);
    } catch (const FileError& e) {
        run.thrown = e.what();
    }
}

class RemovalFaults : public ::testing::TestWithParam<Scenario> {};

// A first run without faults counts the file operations; then the scenario is repeated with the
// first, second and each later operation failing, once with EIO and once with ENOSPC. If the count
// is 12, that makes 24 faulted runs. After each one, every page must hold its complete old or
// complete new text.
TEST_P(RemovalFaults, EveryFailingOperationLeavesOldOrNewAndIsTold) {
    const Scenario& s = GetParam();
    TempDir cleanDir;
    const auto cleanPages = writePages(cleanDir, s);
    fileops::FaultPlan counting;
    RemovalRun clean;
    runRemoval(s, cleanPages, counting, clean);
    // The counting run must have replaced every page, or its count would cover only part of the
    // work and the loop below would miss the later operations.
    ASSERT_FALSE(clean.thrown) << *clean.thrown;
    for (std::size_t i = 0; i < s.pages; ++i) {
        ASSERT_EQ(readFile(cleanPages[i]), newText(i));
        ASSERT_FALSE(fs::exists(cleanDir / picture(i)));
    }

    for (const int error : {EIO, ENOSPC}) {
        for (std::uint64_t k = 1; k <= counting.calls; ++k) {
            // A fresh folder for each fault, as the run before has already changed pages, pictures
            // and backups.
            TempDir dir;
            const auto pages = writePages(dir, s);
            fileops::FaultPlan plan;
            plan.failAt = k;
            plan.error = error;
            RemovalRun run;
            runRemoval(s, pages, plan, run);
            // Checked before the trace below, which appends failedOperation to a string and so
            // needs it to be non-null.
            ASSERT_NE(plan.failedOperation, nullptr) << "operation " << k << " never came";
            SCOPED_TRACE(std::string(s.name) + ": operation " + std::to_string(k) + " (" +
                         plan.failedOperation + ") fails with " + std::strerror(error));

            // Becomes true through an exception here or through a failed outcome in the loop
            // below.
            bool failureTold = run.thrown.has_value();
            bool allReplaced = true;
            if (run.thrown) {
                EXPECT_NE(run.thrown->find(dir.path().string()), std::string::npos) << *run.thrown;
            }
            for (std::size_t i = 0; i < s.pages; ++i) {
                const std::string now = readFile(pages[i]);
                const std::string backup = pages[i].string() + "~";
                const bool pictureKept = fs::exists(dir / picture(i));
                // Looked up by path, not by index, since a stopped run gives no outcomes at all.
                const auto outcome =
                    std::find_if(run.outcomes.begin(), run.outcomes.end(),
                                 [&](const RemovalOutcome& o) { return o.page == pages[i]; });
                const bool announced = outcome != run.outcomes.end();
                if (announced) {
                    // The picture is gone exactly when the outcome says so.
                    EXPECT_EQ(outcome->deletedFile.empty(), pictureKept) << pages[i];
                }
                // A replaced page must have its old text in the backup, even where an older backup
                // stood before. The page may lack an outcome, because a later step can still have
                // thrown.
                if (now == newText(i)) {
                    EXPECT_EQ(readFile(backup), oldText(i)) << pages[i];
                    if (announced) {
                        EXPECT_EQ(outcome->status, RemovalStatus::removed) << pages[i];
                    }
                    continue;
                }
                allReplaced = false;
                // Not the new text, so it must be the old text in full; a truncated or mixed page
                // fails here.
                EXPECT_EQ(now, oldText(i)) << pages[i];
                // The old page still shows its picture, so the picture must not go before the page
                // is replaced.
                EXPECT_TRUE(pictureKept) << pages[i];
                if (s.olderBackup) {
                    // A replacement that did not happen must neither overwrite the older backup
                    // nor leave a new one.
                    EXPECT_EQ(readFile(backup), kOlderBackup) << pages[i];
                } else {
                    EXPECT_FALSE(fs::exists(backup)) << pages[i];
                }
                if (announced) {
                    EXPECT_EQ(outcome->status, RemovalStatus::failed) << pages[i];
                    EXPECT_FALSE(outcome->reason.empty()) << pages[i];
                    failureTold = true;
                }
            }
            // The closing message ends a command that was not stopped by a failure.
            const bool closed =
                std::find(run.recorder.messages.begin(), run.recorder.messages.end(),
                          kAdsRemovedMessage) != run.recorder.messages.end();
            EXPECT_EQ(closed, !run.thrown);
            // No file with "QB!__" in its name may remain, whether the run succeeded or failed.
            EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos)
                << listFolder(dir.path());
            // Untold: a flush that a later one repeats, or a picture that could not be deleted.
            if (!failureTold) {
                EXPECT_TRUE(allReplaced);
                // Wrapped in string_view to compare the characters; == on the bare pointers would
                // compare addresses.
                EXPECT_TRUE(std::string_view(plan.failedOperation) == "syncfs" ||
                            std::string_view(plan.failedOperation) == "unlink");
            }
        }
    }
}

std::string scenarioName(const ::testing::TestParamInfo<Scenario>& scenario) {
    std::string name = scenario.param.name;
    // GoogleTest accepts only ASCII letters, digits and underscores in these names, so "one page,
    // older backup" becomes "one_page__older_backup". Scenario names must still differ after this.
    // The cast matters because isalnum is undefined for negative char values.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, RemovalFaults, ::testing::ValuesIn(kScenarios), scenarioName);

// Both folders hold a file named ad0.gif, with different contents, so a test can see which folder
// the page's picture was looked up in.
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
    // Initialised from pages, so it must be declared after it.
    fs::path target = pages / "page.htm";
};

// The page the link names loses its block in its own folder and the picture beside it goes;
// the link stays a link, and the file of the same name beside the link stays.
TEST_F(RemovalThroughLinks, ALinkStandsForThePageItNames) {
    // Two relative links in a row, each resolved from its own folder: links/link.htm leads to
    // pages/inner.htm, and that to pages/page.htm.
    fs::create_symlink("page.htm", pages / "inner.htm");
    fs::create_symlink("../pages/inner.htm", links / "link.htm");

    const auto outcomes = run({links / "link.htm"});

    ASSERT_EQ(outcomes.size(), 1u);
    // The outcome carries the path as it was selected, not the one it resolves to.
    EXPECT_EQ(outcomes[0].page, links / "link.htm");
    EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << outcomes[0].reason;
    EXPECT_EQ(readFile(target), newText(0));
    EXPECT_EQ(readFile(pages / "page.htm~"), oldText(0));
    // The full listing shows both that ad0.gif is gone and that no other file was left behind.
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

        // With false the run goes on after a failure, so the refusal comes back as an outcome
        // instead of an exception.
        const auto outcomes = run({links / "link.htm"}, false);

        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].status, RemovalStatus::failed);
        EXPECT_NE(outcomes[0].reason.find((links / "link.htm").string()), std::string::npos)
            << outcomes[0].reason;
        EXPECT_EQ(listFolder(pages), "ad0.gif page.htm");
        EXPECT_EQ(listFolder(links), "ad0.gif link.htm");
        EXPECT_EQ(readFile(target), oldText(0));
        // Removes the link itself, not what it points to; the next round creates a link of the
        // same name.
        fs::remove(links / "link.htm");
    }
}

// Another program appends to the page just before the swap: its text is kept, the older backup
// and the picture too, and the user is told.
TEST_F(RemovalTest, APageWrittenMeanwhileIsNotReplaced) {
    const auto a = page("a.htm", oldText(0));
    writeFile(dir / picture(0), "gif");
    writeFile(dir / "a.htm~", kOlderBackup);
    fileops::FaultPlan plan;
    // Called with the name of an operation. The comparison with the old text makes the append
    // happen once only, however many "link" operations follow.
    plan.beforeOperation = [&](const char* operation) {
        if (std::string_view(operation) == "link" && readFile(a) == oldText(0)) {
            std::ofstream(a, std::ios::binary | std::ios::app) << "<p>added meanwhile</p>";
        }
    };
    std::optional<FileError> failure;
    {
        fileops::FaultScope scope(plan);
        try {
            // The default arguments stop at the first failure, which is why a FileError is
            // expected here.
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
    // The exception is the only report; the closing message must not appear for a stopped command.
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
} // namespace qb::test
