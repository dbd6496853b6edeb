// The scratch files of runs that were killed: removed from a folder once their process is gone,
// and nothing else.
#include "pageio/page_replace.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::test {
namespace {

// The number of a process that has ended (and been waited for).
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct ScratchEntry {
    std::string name;
    bool folder = false;
    bool stays = true;
};

// Only a regular file named "QB!__" + the number of a process that is gone + "_" + a name goes;
// a live process's (this one's, or the parent's, which may belong to someone else), a name out
// of the pattern, a folder, and a page's own temporary files (its name after "QB!__", a page of
// the folder) stay.
TEST(StaleScratchFiles, OnlyThoseOfProcessesThatAreGoneAreRemoved) {
    const std::string gone = std::to_string(endedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<ScratchEntry> entries = {
        {"QB!__" + gone + "_page.htm", false, false},
        {"QB!__" + gone + "_a b.html", false, false},
        {"QB!__" + self + "_page.htm"},
        {"QB!__" + parent + "_page.htm"},
        {"QB!__" + gone + "_"},
        {"QB!__" + gone + "page.htm"},
        {"QB!__0" + gone + "_page.htm"},
        {"QB!__" + gone + "x_page.htm"},
        {"QB!___page.htm"},
        {"QB!__99999999999999999999_page.htm"},
        {"QB!__" + gone + "_folder", true},
        {"QB!__" + gone + "_own.htm"},
        {"QB!__" + gone + "_own.htm~"},
        {gone + "_own.htm"},
        {"QB!__page.htm"},
        {"page.htm"},
    };
    TempDir dir;
    for (const ScratchEntry& entry : entries) {
        if (entry.folder) {
            std::filesystem::create_directory(dir / entry.name);
        } else {
            writeFile(dir / entry.name, "x");
        }
    }
    removeStaleScratchFiles(dir.path());
    for (const ScratchEntry& entry : entries) {
        EXPECT_EQ(std::filesystem::exists(dir / entry.name), entry.stays) << entry.name;
    }
}

TEST(StaleScratchFiles, AFolderThatCannotBeReadIsLeftAlone) {
    TempDir dir;
    EXPECT_NO_THROW(removeStaleScratchFiles(dir / "missing"));
    EXPECT_EQ(listFolder(dir.path()), "");
}

} // namespace
} // namespace qb::test
