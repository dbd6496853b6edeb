#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qb::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process ended by a signal
    int signal = 0;     // the signal that ended it, else 0
    std::string out;    // standard output
    std::string err;    // standard error
};

struct ProcessOptions {
    std::filesystem::path workingDir;  // empty: the test's own
    std::string input;                 // standard input
    std::vector<std::string> environment; // extra NAME=VALUE entries
};

// Runs a program with an argument vector (no shell) and waits for it.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

} // namespace qb::test
