#pragma once

#include "batch/page_outcome.h"

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb {
class FileError;
}

namespace qb::cli {

// The command line's wording of the core's errors and notices, in English. A line about a page
// starts with the page's path: "/pages/a.htm: cannot open: Permission denied".

// Why `page` failed: "cannot open: Permission denied". The file concerned is named when it is
// not the page itself ("cannot create \"/pages/QB!__a.htm\": No space left on device").
std::string fileErrorText(const FileError& error, const std::filesystem::path& page);
// The same for any error a page run may end with: a file error, the ad remover's missing
// marker, or anything else by its own message.
std::string errorText(const std::exception_ptr& error, const std::filesystem::path& page);
std::string errorText(const std::exception& error, const std::filesystem::path& page);

// The line about `page`: its path, ": " and `text`.
std::string pageLine(const std::filesystem::path& page, std::string_view text);

// A failure that ends the whole run (the link report cannot be written, for one): the line
// starts with the file concerned when it is a file error.
std::string runFailureLine(const std::exception& error);

// A command's notice as the command line prints it; empty for the notices that the progress
// line, the per-page lines and the summary already stand for.
std::string_view noticeText(Notice notice);

} // namespace qb::cli
