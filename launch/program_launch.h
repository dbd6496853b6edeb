#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Finds a program as a shell would: a name holding a "/" is taken as it is, any other name is
// looked up in the folders of PATH (QStandardPaths::findExecutable). Empty when no executable
// file is found.
std::optional<std::filesystem::path> findProgram(std::string_view name);

// Told when a started program ends at once with a non-zero exit status (no terminal for a terminal
// editor, a browser that refuses to run as root): the path it was started from and that status.
// Called on a thread of its own.
using QuickFailure = std::function<void(const std::filesystem::path& program, int exitStatus)>;

// How soon after its start a program's failing end counts as a failure to open what it was
// given; an end after that is the user's own doing (a closed window) and is not reported.
inline constexpr std::chrono::milliseconds kQuickFailureWindow{3000};

// Starts `program` with the argument vector `arguments` (after the program's own name), in
// `workingDir` (empty: this process's own), detached from this process's terminal and streams: it
// gets a session of its own and /dev/null for its standard streams. It stays this process's child:
// a thread of its own waits for its end, so that no zombie stays behind, and calls
// `onQuickFailure` (when given) if it fails within kQuickFailureWindow.
// Returns 0 once the program is running, else the errno of what failed (the working folder or
// the program itself).
int launchDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDir, QuickFailure onQuickFailure = {});

// Runs `program` with `arguments`, waits for it and returns what it wrote to its standard
// output; empty when it could not run or did not exit with status 0. For short queries.
std::optional<std::string> programOutput(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

// A path as a program argument that no option parser takes for an option: "./-x" for "-x".
std::string pathArgument(std::string_view path);

} // namespace qb
