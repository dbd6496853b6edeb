// Pages selected through symbolic links, and pages that another program writes while they are
// cleaned, over real files.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_backup.h"
#include "support/temp_dir.h"

#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs the cleaning command over real files in a temporary folder and checks what it leaves on
// disk. The fixture lays out a page folder and a link folder, and its recorder collects the
// messages and can fire a callback in mid-sweep. One test cleans through symbolic links, one
// selects links that lead to no page, and one has a second writer alter the page during the run,
// through that callback or a file-operation hook. Cases share one fixture, so loop bodies put back
// the files the next case relies on.
const std::string kOld = "<p  >one</p>\r\n<b  >two</b>\r\n<i  >three</i>\r\n";
const std::string kNew = "<p>one</p>\r\n<b>two</b>\r\n<i>three</i>\r\n";

// One object stands in for the message sink, the progress sink and the link prober, so a test can
// inspect a whole run in one place.
class Recorder : public MessageSink, public ProgressSink, public LinkProber {
  public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void pageFinished(const PageOutcome& outcome) override { finished.push_back(outcome); }
    void progressChanged(int position) override {
        // Positions 0 and 100 are skipped, so the callback fires while the sweep is under way. The
        // exchange empties the member before the call, which makes it run once and lets a test see
        // from the empty member that it ran.
        if (position > 0 && position < 100 && onProgress) {
            std::exchange(onProgress, nullptr)();
        }
    }
    bool isConnected() override { return false; }
    // The answer is set before the promise goes out of scope, so the returned future is ready at
    // once with false, and no network is touched.
    std::shared_future<bool> probe(std::string_view, const fs::path&) override {
        std::promise<bool> answer;
        answer.set_value(false);
        return answer.get_future().share();
    }

    std::vector<std::string> messages;
    std::vector<PageOutcome> finished;
    std::function<void()> onProgress; // runs once, at the first step of a sweep
};

bool saidDone(const Recorder& recorder) {
    return std::find(recorder.messages.begin(), recorder.messages.end(), kOperationDoneMessage) !=
           recorder.messages.end();
}

class PageCommandTest : public ::testing::Test {
  protected:
    PageCommandTest() {
        fs::create_directory(pages);
        fs::create_directory(links);
        writeFile(page, kOld);
    }
    // Going on after a failure makes a refused page come back as an outcome with its error, which
    // the tests read. The setup holds pointers into the fixture, so the recorder has to outlive
    // the run.
    std::vector<PageOutcome> clean(const fs::path& selected, bool checkLinks = false) {
        CleaningOptions options;
        options.checkLinks = checkLinks;
        CommandSetup setup;
        setup.reportPath = dir / std::string(LinkReport::kFileName);
        setup.progress = &recorder;
        setup.messages = &recorder;
        setup.prober = &recorder;
        setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
        return CleaningCommand(options, setup).run({selected});
    }

    // Members are initialised in this order and before the constructor body: the paths below are
    // built from dir, and page from pages, so dir must stay first.
    TempDir dir;
    fs::path pages = dir / "pages";
    fs::path links = dir / "links";
    fs::path page = pages / "page.htm";
    Recorder recorder;
};

// A link, in another folder, stands for the page it names: the page is cleaned beside itself and
// the link stays a link, now showing the cleaned page.
TEST_F(PageCommandTest, ALinkIsCleanedAtThePageItNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, fs::path>> chain; // link name -> its target, in order
    };
    const Case cases[] = {
        {"relative link in another folder", {{"link.htm", "../pages/page.htm"}}},
        {"link to a link", {{"inner.htm", page}, {"outer.htm", "inner.htm"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a cleaned page and its backup. Removing a backup that does not
        // exist, as in the first case, is no error.
        writeFile(page, kOld);
        fs::remove(pages / "page.htm~");
        for (const auto& [name, target] : c.chain) {
            fs::create_symlink(target, links / name);
        }
        // The last link made is the one selected: in the second case outer.htm leads to inner.htm,
        // which leads to the page.
        const fs::path selected = links / c.chain.back().first;

        // Link checking is on because the report's heading is read below.
        const auto outcomes = clean(selected, true);

        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].page, selected);
        EXPECT_EQ(outcomes[0].status, PageStatus::cleaned) << errorText(outcomes[0].error);
        EXPECT_EQ(readFile(page), kNew);
        EXPECT_EQ(readFile(pages / "page.htm~"), kOld);
        EXPECT_EQ(listFolder(pages), "page.htm page.htm~");
        for (const auto& [name, target] : c.chain) {
            EXPECT_TRUE(fs::is_symlink(links / name)) << name;
            // The stored target is compared unresolved, so a relative link must still hold its
            // relative text.
            EXPECT_EQ(fs::read_symlink(links / name), target) << name;
        }
        EXPECT_EQ(readFile(selected), kNew);
        // The report's heading names the page as the user selected it.
        EXPECT_NE(readFile(dir / std::string(LinkReport::kFileName))
                      .find("           " + selected.string() + " :"),
                  std::string::npos);
        EXPECT_TRUE(saidDone(recorder));
        for (const auto& link : c.chain) {
            fs::remove(links / link.first);
        }
    }
}

TEST_F(PageCommandTest, ALinkToNothingOrToWhatIsNoPageIsRefusedAndNothingChanges) {
    struct Case {
        const char* name;
        fs::path target;
    };
    fs::create_directory(dir / "folder");
    // The last target is the link's own path, so following it loops without end.
    const Case cases[] = {
        {"dangling link", pages / "missing.htm"},
        {"link to a folder", dir / "folder"},
        {"link to itself", links / "link.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = links / "link.htm";
        fs::create_symlink(c.target, link);
        // Both listings are taken after the link is made, so they include it and any leftover file
        // shows as a difference.
        const std::string pagesBefore = listFolder(pages);
        const std::string linksBefore = listFolder(links);

        const auto outcomes = clean(link);

        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].status, PageStatus::failed);
        EXPECT_NE(errorText(outcomes[0].error).find(link.string()), std::string::npos)
            << errorText(outcomes[0].error);
        EXPECT_EQ(listFolder(pages), pagesBefore);
        EXPECT_EQ(listFolder(links), linksBefore);
        EXPECT_EQ(listFolder(dir / "folder"), "");
        EXPECT_TRUE(fs::is_symlink(link));
        // Reading the link does not follow it, so this works for dangling and looping links too.
        EXPECT_EQ(fs::read_symlink(link), c.target);
        EXPECT_EQ(readFile(page), kOld);
        EXPECT_FALSE(saidDone(recorder));
        // Removes the link itself, not its target; the next case creates one under the same name,
        // which would throw if this one remained.
        fs::remove(link);
    }
}

// Ways in which another program writes the page while it is cleaned.
void appendTo(const fs::path& path) {
    // The file stays the same one and grows.
    std::ofstream(path, std::ios::binary | std::ios::app) << "<p>added meanwhile</p>";
}
// A different file takes over the page's name, and the rename leaves no .saving file to upset the
// exact folder listings.
void saveByRename(const fs::path& path) {
    writeFile(path.string() + ".saving", "<p>saved meanwhile</p>");
    fs::rename(path.string() + ".saving", path);
}

// The other program's newer text is kept: the page is not replaced, nothing of the run is left,
// an older backup stays (or none is made), and the user is told.
TEST_F(PageCommandTest, APageWrittenMeanwhileIsNotReplaced) {
    struct Case {
        const char* name;
        void (*write)(const fs::path&);
        const char* when; // the file operation before which it writes; nullptr: while read
    };
    const Case cases[] = {
        {"appended while read", appendTo, nullptr},
        {"appended just before the swap", appendTo, "stat"},
        {"saved by rename just before the swap", saveByRename, "stat"},
    };
    for (const bool olderBackup : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (olderBackup ? ", older backup" : ", no backup"));
            // The recorder serves all six runs, so a message from an earlier one must not count.
            recorder.messages.clear();
            // Span elements step the gauge, so the sweep reports progress while it reads.
            writeFile(page, kOld + "<p class=MsoNormal><span lang=RU>x</span><span>y</span></p>");
            if (olderBackup) {
                writeFile(pages / "page.htm~", "an older backup");
                // Without the mark the page could be refused for a backup the program did not
                // make, before the change under test matters.
                markAsBackup(pages / "page.htm~");
            }
            fileops::FaultPlan plan;
            if (c.when == nullptr) {
                recorder.onProgress = [&] { c.write(page); };
            } else {
                // The flag is set before writing, so only the first matching operation triggers
                // the write. Comparing as a string_view compares the characters, not the pointers.
                plan.beforeOperation = [&, done = false](const char* operation) mutable {
                    if (!done && std::string_view(operation) == c.when) {
                        done = true;
                        c.write(page);
                    }
                };
            }
            std::vector<PageOutcome> outcomes;
            {
                // The inner block ends the scope before the checks below do their own file work.
                fileops::FaultScope scope(plan);
                outcomes = clean(page);
            }
            // Still being set would mean the write during reading did not happen, and the case
            // would prove nothing.
            EXPECT_FALSE(recorder.onProgress) << "the sweep showed no progress";
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].status, PageStatus::failed);
            EXPECT_NE(errorText(outcomes[0].error).find("changed by another program"),
                      std::string::npos)
                << errorText(outcomes[0].error);
            // Both writers' texts contain this word, and the original page does not.
            EXPECT_NE(readFile(page).find("meanwhile"), std::string::npos);
            if (olderBackup) {
                EXPECT_EQ(readFile(pages / "page.htm~"), "an older backup");
                EXPECT_EQ(listFolder(pages), "page.htm page.htm~");
            } else {
                EXPECT_EQ(listFolder(pages), "page.htm");
            }
            EXPECT_FALSE(saidDone(recorder));
            fs::remove(pages / "page.htm~");
        }
    }
}

} // namespace
} // namespace qb
