// Helpers shared by the tests that run the built quillbrook-cli.
#pragma once

#include "pageio/page_backup.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/trash_home.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace qb::test {

// What the programs the tests run move to the trash goes to this program's own.
inline const TrashHome kCliTrashHome;

inline ProcessResult runCli(std::vector<std::string> arguments,
                            const ProcessOptions& options = {}) {
    arguments.insert(arguments.begin(), QB_CLI_PATH);
    return runProcess(arguments, options);
}

// Runs the command line in `folder`, with `options` besides.
inline ProcessResult runIn(const std::filesystem::path& folder, std::vector<std::string> arguments,
                           ProcessOptions options = {}) {
    options.workingDir = folder;
    return runCli(std::move(arguments), std::move(options));
}
inline ProcessResult runIn(const TempDir& dir, std::vector<std::string> arguments,
                           ProcessOptions options = {}) {
    return runIn(dir.path(), std::move(arguments), std::move(options));
}

// A backup as Quillbrook makes it: the file, with Quillbrook's mark.
inline void writeBackup(const std::filesystem::path& path, std::string_view text) {
    writeFile(path, text);
    markAsBackup(path);
}

// A page a command cannot handle, for tables of failing pages.
struct FailingPage {
    std::string_view name;
    std::function<void(const std::filesystem::path&)> make; // creates the entry, or not
};

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const FailingPage& page, std::ostream* os) {
    *os << page.name;
}

// Whether an interrupted or failed replacement left a temporary file in the folder.
inline bool hasTemporaryFile(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("QB!__")) {
            return true;
        }
    }
    return false;
}

inline std::string stamp(const struct timespec& time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

// Every entry under `root`, the root included: name, type and permissions, size, inode, and the
// modification and change times to the nanosecond; and a digest of each file's bytes.
inline std::string treeListing(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> entries = {root};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    std::string listing;
    for (const auto& path : entries) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        listing += path.string() + " mode " + std::to_string(st.st_mode) + " size " +
                   std::to_string(st.st_size) + " inode " + std::to_string(st.st_ino) +
                   " modified " + stamp(st.st_mtim) + " changed " + stamp(st.st_ctim) + "\n";
        if (S_ISREG(st.st_mode)) {
            // A digest keeps the listing short, and a failure's report readable, for a large page.
            listing += "bytes " + std::to_string(std::hash<std::string>{}(readFile(path))) + "\n";
        }
    }
    return listing;
}

// Sets the access and modification times of every entry under `root`, the root included, to a
// moment long past, so that a later change, which stamps the present time, shows however coarse
// the clock; and returns the tree's listing.
inline std::string backdatedListing(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        entries.push_back(entry.path());
    }
    // A folder last: the times of what is in it are set first.
    std::sort(entries.rbegin(), entries.rend());
    entries.push_back(root);
    const struct timespec past[2] = {{978307200, 123456789}, {978307200, 123456789}};
    for (const auto& path : entries) {
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    return treeListing(root);
}

} // namespace qb::test
