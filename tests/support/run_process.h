#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qb::test {

struct ProcessResult {
    int exitCode = -1; // -1 when the process ended by a signal
    int signal = 0;    // the signal that ended it, else 0
    std::string out;   // standard output
    std::string err;   // standard error
};

struct ProcessOptions {
    std::filesystem::path workingDir;     // empty: the test's own
    std::string input;                    // standard input
    std::vector<std::string> environment; // extra NAME=VALUE entries
    // The largest file the program may write (RLIMIT_FSIZE), with SIGXFSZ ignored so that a
    // write past it fails with EFBIG instead of killing the program. Empty: no limit set.
    std::optional<std::uint64_t> fileSizeLimit;
    // The user and group the program runs as (the caller must be root to switch). Empty: the
    // test's own.
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
};

// Runs a program with an argument vector (no shell) and waits for it.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

} // namespace qb::test
