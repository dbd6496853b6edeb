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
        "<  p class=x>\xcf\xf0\xe8\xe2\xe5\xf2, text</p>\r\n"
        "<  div class=\"a b\"><  span>\xe4\xe0\xed\xed\xfb\xe5</span></div>\r\n";
    std::string page =
        "<html><head><title>\xf1\xf2\xf0\xe0\xed\xe8\xf6\xe0</title></head><body>\r\n";
    while (page.size() < 24 * 1024 * 1024) {
        page += lines;
    }
    return page + "</body></html>\r\n";
}

// Starts `clean page` with no output, without waiting for it.
pid_t startClean(const std::filesystem::path& page) {
    const std::string program = QB_CLI_PATH;
    const std::string command = "clean";
    const std::string pageArgument = page.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(command.c_str()),
                            const_cast<char*>(pageArgument.c_str()), nullptr};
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

std::chrono::microseconds timeOneFullClean(const std::string& oldText, const std::string& newText) {
    TempDir dir;
    writeFile(dir / "page.htm", oldText);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = runCli({"clean", (dir / "page.htm").string()});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "page.htm"), newText);
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed);
}

TEST(CleanCrash, KilledRunLeavesTheOldOrTheNewPageWhole) {
    const std::string oldText = largePage();
    TempDir source;
    writeFile(source / "page.htm", oldText);
    const ProcessResult cleaned = runCli({"clean", "--stdout", (source / "page.htm").string()});
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.err;
    const std::string& newText = cleaned.out;
    ASSERT_NE(newText, oldText);

    const auto fullRun = timeOneFullClean(oldText, newText);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int64_t> delay(0, fullRun.count());
    for (int run = 0; run < 25; ++run) {
        TempDir dir;
        const auto page = dir / "page.htm";
        writeFile(page, oldText);
        const bool olderBackup = run % 2 == 1;
        if (olderBackup) {
            writeFile(dir / "page.htm~", "an older backup");
        }
        const auto wait = std::chrono::microseconds(delay(random));
        SCOPED_TRACE("run " + std::to_string(run) + (olderBackup ? " over an older backup" : "") +
                     ", killed after " + std::to_string(wait.count()) + " us");

        const pid_t pid = startClean(page);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(wait);
        ::kill(pid, SIGKILL);
        waitFor(pid);

        ASSERT_TRUE(std::filesystem::is_regular_file(page));
        const std::string text = readFile(page);
        EXPECT_TRUE(text == oldText || text == newText)
            << "the page holds " << text.size() << " bytes";
        if (olderBackup) {
            EXPECT_EQ(readFile(dir / "page.htm~"), "an older backup");
        } else if (std::filesystem::exists(dir / "page.htm~")) {
            EXPECT_TRUE(readFile(dir / "page.htm~") == oldText);
        }
    }
}

} // namespace
} // namespace qb::test
