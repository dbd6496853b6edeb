// quillbrook-cli stopped by SIGINT or SIGTERM part way through a large run: it exits with 130 or
// 143, leaves no "QB!__" file anywhere (no temporary file, no scratch file of a first sweep
// longer than 4 MiB), every page holds either its old text without a backup or the text an
// uninterrupted run gives it with the old one as its backup, and its summary counts exactly the
// pages that hold their new text. The signal is sent once the run is seen to have come so far
// (a first temporary file, or so many backups); the program's test hook (QB_TEST_HOLD_AFTER_PAGES)
// holds it after that many pages until the signal comes, so that the run cannot end first.
#include "cli_helpers.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSmallPages = 240;
// Descriptors the program may open: few enough that its flush groups hold a few dozen pages.
constexpr rlim_t kDescriptors = 128;

std::string smallPage(std::size_t i) {
    std::string page = "<HTML><head><style>p.c" + std::to_string(i % 5) +
                       " {color: red; margin: 0}</style></head><body>\r\n";
    while (page.size() < 1024 + 61 * (i % 17)) {
        page += "<p   class=c" + std::to_string((i + page.size()) % 5) +
                " style=\"margin: 1px\">\xcf\xf0\xe8 " + std::to_string(i) + "</p>\r\n";
    }
    return page + "</body></html>\r\n";
}

// Longer than the first sweep keeps in memory, so that its result goes to a scratch file.
std::string largePage() {
    std::string page = "<HTML><body>\r\n";
    while (page.size() < (5u << 20)) {
        page += "<p   class=MsoNormal>\xe4\xe0\xed\xed\xfb\xe5 text</p>\r\n";
    }
    return page + "</body></html>\r\n";
}

// The pages of a run, in its order: small ones, with a large one every sixty pages.
std::vector<std::string> runTexts() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < kSmallPages; ++i) {
        if (i % 60 == 30) {
            texts.push_back(largePage());
        }
        texts.push_back(smallPage(i));
    }
    return texts;
}

std::vector<fs::path> writePages(const fs::path& folder, const std::vector<std::string>& texts) {
    std::vector<fs::path> pages;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const fs::path sub = folder / ("part" + std::to_string(i / 100));
        fs::create_directories(sub);
        char name[32];
        std::snprintf(name, sizeof name, "page%03zu.htm", i);
        pages.push_back(sub / name);
        writeFile(pages.back(), texts[i]);
    }
    return pages;
}

struct Started {
    pid_t pid = -1;
    fs::path err; // where its standard error goes
};

// Starts the program on `arguments` without waiting for it, its standard output and error in
// files of `io`, with few descriptors and the test hook holding it after `holdAfter` pages.
Started startCli(const std::vector<std::string>& arguments, const fs::path& io,
                 std::size_t holdAfter) {
    std::vector<std::string> argv{QB_CLI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (auto& argument : argv) {
        args.push_back(argument.data());
    }
    args.push_back(nullptr);
    const std::string hold = std::to_string(holdAfter);
    Started started{-1, io / "stderr"};
    const std::string out = (io / "stdout").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit limit{kDescriptors, kDescriptors};
        if (null < 0 || outFd < 0 || errFd < 0 || ::dup2(null, 0) < 0 || ::dup2(outFd, 1) < 0 ||
            ::dup2(errFd, 2) < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0 ||
            ::setenv("QB_TEST_HOLD_AFTER_PAGES", hold.c_str(), 1) != 0) {
            ::_exit(126);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    started.pid = pid;
    return started;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Every entry under `root` whose name starts with "QB!__", or ends with "~".
std::size_t countNames(const fs::path& root, bool backups) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        count += backups ? name.ends_with('~') : name.starts_with("QB!__");
    }
    return count;
}

// Waits until the run has come as far as `backups` pages in place (0: a first temporary or
// scratch file made); false if it never does.
bool awaitProgress(const fs::path& root, std::size_t backups, pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (backups == 0 ? countNames(root, false) > 0 : countNames(root, true) >= backups) {
            return true;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

struct InterruptCase {
    const char* name;
    std::size_t after; // pages in place before the signal (0: rewriting has begun)
    std::vector<std::string> switches;
    int signal;
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

const std::size_t kAll = kSmallPages + kSmallPages / 60;

const InterruptCase kInterruptCases[] = {
    {"SigintWhileTheFirstPagesAreRewritten", 0, {}, SIGINT},
    {"SigintAfterTheFirstPageOnOneJob", 1, {"--jobs", "1"}, SIGINT},
    {"SigintAfterAQuarter", kAll / 4, {}, SIGINT},
    {"SigintAfterAHalfWithoutOverrideRemoval", kAll / 2, {"--overrides", "off"}, SIGINT},
    {"SigintAfterThreeQuarters", 3 * kAll / 4, {}, SIGINT},
    {"SigtermAfterAHalfOnTwoJobs", kAll / 2, {"--jobs", "2"}, SIGTERM},
};

std::vector<std::string> cleanArguments(const InterruptCase& c, const fs::path& root) {
    std::vector<std::string> arguments{"clean", "-r"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    arguments.push_back(root.string());
    return arguments;
}

// The texts an uninterrupted run with the same switches gives the pages.
std::vector<std::string> cleanedTexts(const InterruptCase& c,
                                      const std::vector<std::string>& texts) {
    TempDir dir;
    const auto pages = writePages(dir.path(), texts);
    const ProcessResult result = runCli(cleanArguments(c, dir.path()));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> cleaned;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        cleaned.push_back(readFile(pages[i]));
        EXPECT_NE(cleaned.back(), texts[i]) << pages[i];
    }
    return cleaned;
}

class Interrupts : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupts, StopTheRunLeavingEachPageOldOrNewAndNoFileBehind) {
    const InterruptCase& c = GetParam();
    const std::vector<std::string> texts = runTexts();
    ASSERT_EQ(texts.size(), kAll);
    const std::vector<std::string> cleaned = cleanedTexts(c, texts);
    ASSERT_FALSE(::testing::Test::HasFailure());

    TempDir dir;
    TempDir io;
    const auto pages = writePages(dir.path(), texts);
    const Started run =
        startCli(cleanArguments(c, dir.path()), io.path(), std::max<std::size_t>(c.after, 1));
    ASSERT_GT(run.pid, 0);
    const bool reached = awaitProgress(dir.path(), c.after, run.pid);
    ::kill(run.pid, c.signal);
    const int status = exitStatusOf(run.pid);
    const std::string err = readFile(run.err);
    ASSERT_TRUE(reached) << err;

    EXPECT_EQ(status, 128 + c.signal) << err;
    EXPECT_EQ(countNames(dir.path(), false), 0u);
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].string());
        const std::string now = readFile(pages[i]);
        const fs::path backup = pages[i].string() + "~";
        if (now == cleaned[i]) {
            ++replaced;
            EXPECT_TRUE(readFile(backup) == texts[i]);
        } else {
            EXPECT_TRUE(now == texts[i]) << now.size() << " bytes";
            EXPECT_FALSE(fs::exists(backup));
        }
    }
    EXPECT_GE(replaced, c.after);
    EXPECT_LT(replaced, kAll);
    const std::string signal = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_NE(err.find("interrupted by " + signal + ": " + std::to_string(kAll - replaced) +
                       " of " + std::to_string(kAll) + " pages not done\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("cleaned " + std::to_string(replaced) + " of " + std::to_string(kAll) +
                       " pages, 0 unchanged, 0 failed;"),
              std::string::npos)
        << err;
}

INSTANTIATE_TEST_SUITE_P(Clean, Interrupts, ::testing::ValuesIn(kInterruptCases),
                         [](const ::testing::TestParamInfo<InterruptCase>& entry) {
                             return std::string(entry.param.name);
                         });

// A preview stopped part way changes nothing and leaves none of its scratch files (those of the
// long pages' first sweeps included) in the temporary folder.
TEST(Interrupt, APreviewStopsAndLeavesNoScratchFile) {
    const std::vector<std::string> texts = runTexts();
    for (const char* mode : {"--dry-run", "--diff"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        TempDir io;
        TempDir scratch;
        writePages(dir.path(), texts);
        const std::string before = treeListing(dir.path());
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        const Started run = startCli({"clean", mode, "-r", dir.path().string()}, io.path(), 40);
        ::unsetenv("TMPDIR");
        ASSERT_GT(run.pid, 0);
        // Held after 40 pages, with one long page behind it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((!fs::exists(run.err) ||
                readFile(run.err).find("holding for a test") == std::string::npos) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(run.pid, SIGINT);
        EXPECT_EQ(exitStatusOf(run.pid), 130) << readFile(run.err);
        EXPECT_NE(readFile(run.err).find("interrupted by SIGINT: "), std::string::npos);
        EXPECT_EQ(treeListing(dir.path()), before);
        EXPECT_EQ(listFolder(scratch.path()), "");
    }
}

// restore stops between its groups of 256 pages: the group under way is finished, the pages
// after it keep their cleaned text and their backups.
TEST(Interrupt, RestoreFinishesItsGroupAndStops) {
    constexpr std::size_t kPages = 600;
    TempDir dir;
    TempDir io;
    for (std::size_t i = 0; i < kPages; ++i) {
        writeFile(dir / ("p" + std::to_string(1000 + i) + ".htm"), "cleaned");
        writeBackup(dir / ("p" + std::to_string(1000 + i) + ".htm~"), "original");
    }
    const Started run = startCli({"restore", "-r", dir.path().string()}, io.path(), 1);
    ASSERT_GT(run.pid, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (countNames(dir.path(), true) == kPages && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(run.pid, SIGINT);
    const int status = exitStatusOf(run.pid);
    const std::string err = readFile(run.err);
    EXPECT_EQ(status, 130) << err;
    for (std::size_t i = 0; i < kPages; ++i) {
        const fs::path page = dir / ("p" + std::to_string(1000 + i) + ".htm");
        EXPECT_EQ(readFile(page), i < 256 ? "original" : "cleaned") << page;
        EXPECT_EQ(fs::exists(page.string() + "~"), i >= 256) << page;
    }
    EXPECT_NE(err.find("interrupted by SIGINT: 344 of 600 pages not done\n"
                       "restored 256 pages, 0 not restored\n"),
              std::string::npos)
        << err;
}

// A first sweep's scratch file is named after its process ("QB!__" + its number + "_" + the
// page): a run removes those of processes that are gone from the folders of its pages, and keeps
// a live one's.
TEST(Interrupt, ALaterRunRemovesTheScratchFilesOfKilledRuns) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    exitStatusOf(gone);
    TempDir dir;
    writeFile(dir / "a.htm", "<p  >a</p>");
    const std::string stale = "QB!__" + std::to_string(gone) + "_big.htm";
    const std::string live = "QB!__" + std::to_string(::getpid()) + "_big.htm";
    writeFile(dir / stale, "a first sweep's result");
    writeFile(dir / live, "a first sweep's result");
    const ProcessResult result = runCli({"clean", (dir / "a.htm").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(listFolder(dir.path()), live + " a.htm a.htm~");
}

} // namespace
} // namespace qb::test
