#pragma once

#include <filesystem>
#include <string_view>

namespace qb::cli {

// Prints a unified diff of `page` against the new text that `newText` (a descriptor of a regular
// file) holds, on standard output, headed "--- PAGE" and "+++ PAGE (LABEL)"; a page that does not
// exist is diffed as empty. Every byte is compared as it is, except that a text in UTF-16 or
// UTF-32 (told by its byte-order mark, on either side) is shown as its UTF-8, without the mark,
// so that the diff can be read; where such a side breaks its encoding, both are shown as their
// bytes stand. GNU diff does the work, run with an argument vector (no shell) and the new text as
// its standard input. Throws std::runtime_error when diff cannot be run or reports trouble.
void printPageDiff(const std::filesystem::path& page, int newText, std::string_view label);

} // namespace qb::cli
