#pragma once

#include <filesystem>
#include <string_view>

namespace qb::cli {

// Prints a unified diff of `page` against the new text that `newText` (a descriptor of a regular
// file) holds, on standard output, headed "--- PAGE" and "+++ PAGE (LABEL)". Every byte is
// compared as it is, whatever the page's encoding. GNU diff does the work, run with an argument
// vector (no shell) and the new text as its standard input. Throws std::runtime_error when diff
// cannot be run or reports trouble.
void printPageDiff(const std::filesystem::path& page, int newText, std::string_view label);

} // namespace qb::cli
