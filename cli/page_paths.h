#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qb::cli {

// The pages named on a command line as absolute paths, in the order given: a relative name is
// taken from the current folder, which is asked once for the whole list.
std::vector<std::filesystem::path> absolutePages(const std::vector<std::string>& names);

// The path without its "." components ("/home/me/./site" is "/home/me/site"). Only "." goes:
// ".." after a link leads elsewhere than the name's parent.
std::filesystem::path withoutDots(const std::filesystem::path& path);

} // namespace qb::cli
