// Helpers shared by the tests that run the built quillbrook-cli.
#pragma once

#include "support/run_process.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qb::test {

inline ProcessResult runCli(std::vector<std::string> arguments,
                            const ProcessOptions& options = {}) {
    arguments.insert(arguments.begin(), QB_CLI_PATH);
    return runProcess(arguments, options);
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

} // namespace qb::test
