#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Finds a program as a shell would: a name holding a "/" is taken as it is, any other name is
// looked up in the folders of PATH (QStandardPaths::findExecutable). Empty when no executable
// file is found.
std::optional<std::filesystem::path> findProgram(std::string_view name);

// Starts `program` with the argument vector `arguments` (after the program's own name), in
// `workingDir` (empty: this process's own), detached: it gets a session of its own, /dev/null
// for its standard streams, and is not this process's child, so no zombie stays behind.
// Returns 0 once the program is running, else the errno of what failed (the working folder or
// the program itself).
int launchDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDir);

// Runs `program` with `arguments`, waits for it and returns what it wrote to its standard
// output; empty when it could not run or did not exit with status 0. For short queries.
std::optional<std::string> programOutput(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

// A path as a program argument that no option parser takes for an option: "./-x" for "-x".
std::string pathArgument(std::string_view path);

} // namespace qb
