// quillbrook-cli clean with several jobs: the same bytes as with one, whatever the run meets.
#include "cli_helpers.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qb::test {
namespace {

// A page whose paragraph classes shift the dominant class as the list goes on, with a sheet that
// names classes met on earlier and later pages, a tag class and a link to a missing file.
std::string pageNumber(int n) {
    const char* classes[] = {"A", "B", "C"};
    std::string page = "<html><head><style>\r\np.A {margin: 0;}\r\np.B {margin: 1px;}\r\n"
                       "p.C {color: red;}\r\nspan.S" +
                       std::to_string(n % 7) + " {font-weight: bold;}\r\n</style></head><body>";
    for (int i = 0; i <= n % 5; ++i) {
        page += "<p class=" + std::string(classes[(n / 3 + i) % 3]) + ">text " + std::to_string(n) +
                "</p>\r\n";
    }
    page += "<span class=S" + std::to_string(n % 11) + ">s</span><a href=\"missing" +
            std::to_string(n % 4) + ".htm\">link</a></body></html>\r\n";
    return page;
}

// `text` with every mention of `folder` (a temporary folder's name) written as "DIR".
std::string withoutFolder(std::string text, const std::string& folder) {
    for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
        text.replace(at, folder.size(), "DIR");
    }
    return text;
}

// Every file under `root`, by path relative to it, with its bytes (the link report names `root`).
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), root).string()] =
                withoutFolder(readFile(entry.path()), root.string());
        }
    }
    return files;
}

struct JobsRun {
    int exitCode = 0;
    std::string messages; // standard error, the folder's name taken out
    std::map<std::string, std::string> files;
};

// More pages than a flush group holds, in two folders; a page over the first sweep's memory
// budget; a missing page, a link to nothing and a page whose backup is already there among them.
JobsRun cleanWith(const std::vector<std::string>& switches, const std::string& jobs) {
    TempDir dir;
    std::filesystem::create_directory(dir / "one");
    std::filesystem::create_directory(dir / "two");
    std::vector<std::string> arguments = {"clean", "--jobs", jobs};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    for (int n = 0; n < 300; ++n) {
        const std::string name = (n % 2 == 0 ? "one/" : "two/") + std::to_string(n) + ".htm";
        writeFile(dir / name, pageNumber(n));
        arguments.push_back(name);
    }
    std::string large = pageNumber(1000);
    while (large.size() < (4u << 20) + 4096) {
        large += pageNumber(static_cast<int>(large.size() % 13));
    }
    writeFile(dir / "large.htm", large);
    writeBackup(dir / "one/4.htm~", "an older backup");
    std::filesystem::create_symlink("nowhere.htm", dir / "dangling.htm");
    arguments.insert(arguments.begin() + 150, "large.htm");
    arguments.insert(arguments.begin() + 40, "one/missing.htm");
    arguments.insert(arguments.begin() + 60, "dangling.htm");

    ProcessOptions options;
    options.workingDir = dir.path();
    const ProcessResult result = runCli(arguments, options);
    JobsRun run;
    run.exitCode = result.exitCode;
    run.messages = withoutFolder(result.err, dir.path().string());
    run.files = filesUnder(dir.path());
    return run;
}

class CleanJobs : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(CleanJobs, GiveTheSameFilesBackupsMessagesAndReportAsOneJob) {
    const JobsRun one = cleanWith(GetParam(), "1");
    ASSERT_EQ(one.exitCode, 1) << one.messages; // the missing page fails
    EXPECT_EQ(one.files.at("one/4.htm~"), "an older backup");
    EXPECT_NE(one.files.at("one/0.htm"), pageNumber(0));
    for (const char* jobs : {"2", "4"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const JobsRun several = cleanWith(GetParam(), jobs);
        EXPECT_EQ(several.exitCode, one.exitCode);
        EXPECT_EQ(several.messages, one.messages);
        ASSERT_EQ(several.files.size(), one.files.size());
        for (const auto& [name, bytes] : one.files) {
            EXPECT_TRUE(several.files.at(name) == bytes) << name << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clean, CleanJobs,
                         ::testing::Values(std::vector<std::string>{"--check-links"},
                                           std::vector<std::string>{"--overrides", "all"},
                                           std::vector<std::string>{"--overrides", "off"}));

} // namespace
} // namespace qb::test
