#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace qb {

class TextReader;

// The checks a page passes before a command rewrites it in place.

// The page's status (links followed); a page that cannot be looked at is a FileError.
struct stat statusOfPage(const std::filesystem::path& page);

// Only regular files are rewritten: a device, a pipe or a socket named as a page is refused.
void requireRegularFile(const std::filesystem::path& page, const struct stat& status);

// The byte-wise rewriting would mangle a page of two- or four-byte characters, so such a page is
// refused. Its byte-order mark tells it apart; `in` must be open on the page.
void refuseWideEncoding(const std::filesystem::path& page, const TextReader& in);

} // namespace qb
