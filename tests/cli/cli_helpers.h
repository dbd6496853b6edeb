// Helpers shared by the tests that run the built quillbrook-cli.
#pragma once

#include "support/run_process.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

inline ProcessResult runCli(std::vector<std::string> arguments,
                            const ProcessOptions& options = {}) {
    arguments.insert(arguments.begin(), QB_CLI_PATH);
    return runProcess(arguments, options);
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

} // namespace qb::test
