// quillbrook-cli clean killed at random moments: the page holds either its complete old text or
// its complete new one, never a mix; a backup made by the run holds the old text, and an older
// backup stays as it was.
#include "cli_helpers.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qb::test {
namespace {

// About 24 MB of typical markup: classed paragraphs, spaces after "<", Cyrillic in cp1251.
std::string largePage() {
    const std::string lines =
        "<p   class=x>\xcf\xf0\xe8\xe2\xe5\xf2, text</p>\r\n"
        "<div   class=\"a b\"><span  >\xe4\xe0\xed\xed\xfb\xe5</span></div>\r\n";
    std::string page =
        "<html><head><title>\xf1\xf2\xf0\xe0\xed\xe8\xf6\xe0</title></head><body>\r\n";
    while (page.size() < 24 * 1024 * 1024) {
        page += lines;
    }
    return page + "</body></html>\r\n";
}

// Two hundred small pages whose classes differ, so that each page's second sweep depends on the
// pages before it; the command line flushes them in groups, one group while the next is cleaned.
std::vector<std::string> smallPages() {
    std::vector<std::string> pages;
    for (std::size_t i = 0; i < 200; ++i) {
        std::string page = "<html><head><style>p.c" + std::to_string(i % 7) +
                           " {color: red; margin: 0}\r\np.unused {font-size: 9pt}</style></head>"
                           "<body>\r\n";
        while (page.size() < 2048 + 97 * i) {
            page += "<p   class=c" + std::to_string((i + page.size()) % 7) +
                    " style=\"margin: 1px\">\xcf\xf0\xe8 " + std::to_string(i) + "</p>\r\n";
        }
        pages.push_back(page + "</body></html>\r\n");
    }
    return pages;
}

std::vector<std::filesystem::path> writePages(const TempDir& dir,
                                              const std::vector<std::string>& texts) {
    std::vector<std::filesystem::path> pages;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        pages.push_back(dir / ("page" + std::to_string(i) + ".htm"));
        writeFile(pages.back(), texts[i]);
    }
    return pages;
}

// Starts `clean` of the pages with no output, without waiting for it.
pid_t startClean(const std::vector<std::filesystem::path>& pages, const char* jobs) {
    std::vector<std::string> arguments{QB_CLI_PATH, "clean", "--jobs", jobs};
    for (const auto& page : pages) {
        arguments.push_back(page.string());
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// One uninterrupted run over fresh copies: the new texts, in the order of the pages, and how long
// the run took.
std::vector<std::string> cleanWhole(const std::vector<std::string>& oldTexts, const char* jobs,
                                    std::chrono::microseconds& took) {
    TempDir dir;
    const auto pages = writePages(dir, oldTexts);
    std::vector<std::string> arguments{"clean", "--jobs", jobs};
    for (const auto& page : pages) {
        arguments.push_back(page.string());
    }
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = runCli(arguments);
    took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> newTexts;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        newTexts.push_back(readFile(pages[i]));
        EXPECT_NE(newTexts.back(), oldTexts[i]) << pages[i];
    }
    return newTexts;
}

struct CrashCase {
    const char* name;
    std::vector<std::string> (*pages)();
    const char* jobs; // threads that clean pages
};

std::vector<std::string> onePage() {
    return {largePage()};
}

class CleanCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CleanCrash, KilledRunLeavesTheOldOrTheNewPageWhole) {
    const std::vector<std::string> oldTexts = GetParam().pages();
    std::chrono::microseconds fullRun{};
    const std::vector<std::string> newTexts = cleanWhole(oldTexts, GetParam().jobs, fullRun);
    ASSERT_FALSE(::testing::Test::HasFailure());

    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int64_t> delay(0, fullRun.count());
    for (int run = 0; run < 25; ++run) {
        TempDir dir;
        const auto pages = writePages(dir, oldTexts);
        const bool olderBackup = run % 2 == 1;
        if (olderBackup) {
            for (const auto& page : pages) {
                writeBackup(page.string() + "~", "an older backup");
            }
        }
        const auto wait = std::chrono::microseconds(delay(random));
        SCOPED_TRACE("run " + std::to_string(run) + (olderBackup ? " over older backups" : "") +
                     ", killed after " + std::to_string(wait.count()) + " us");

        const pid_t pid = startClean(pages, GetParam().jobs);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(wait);
        ::kill(pid, SIGKILL);
        waitFor(pid);

        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto& page = pages[i];
            ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;
            const std::string text = readFile(page);
            EXPECT_TRUE(text == oldTexts[i] || text == newTexts[i])
                << page << " holds " << text.size() << " bytes";
            const auto backup = page.string() + "~";
            if (olderBackup) {
                EXPECT_EQ(readFile(backup), "an older backup") << page;
            } else if (std::filesystem::exists(backup)) {
                EXPECT_TRUE(readFile(backup) == oldTexts[i]) << page;
            }
        }
    }
}

const CrashCase kCrashCases[] = {
    {"OneLargePage", onePage, "1"},
    {"SmallPagesFlushedInGroups", smallPages, "1"},
    {"SmallPagesOnTwoThreads", smallPages, "2"},
};

std::string crashCaseName(const ::testing::TestParamInfo<CrashCase>& crashCase) {
    return crashCase.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, CleanCrash, ::testing::ValuesIn(kCrashCases), crashCaseName);

} // namespace
} // namespace qb::test
