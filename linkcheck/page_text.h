#pragma once

#include <filesystem>
#include <string>

namespace qb {

// The text of a page as the link check reads it: a page that starts with a UTF-16 or UTF-32
// byte-order mark decoded to UTF-8 without its mark, as the cleaner reads it; any other page
// byte for byte. Throws FileError when the page cannot be opened or read, breaks its encoding,
// or is not text (requireText, pageio/page_checks.h).
std::string readPageText(const std::filesystem::path& page);

} // namespace qb
