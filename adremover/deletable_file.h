#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qb {

// The file that an advertising block's "src" path names beside `page`, when the page may have
// it deleted. The page decides which file goes, so only a file of the page's own folder does:
// the path must be relative, with "/" or "\" between its segments, no ".." segment, no ":"
// (a web address, a drive letter) and no NUL byte, and it must resolve, links followed, to a
// regular file inside the folder that is neither the page nor its backup, and neither it nor
// its link has a name of the page lists' mask (pageio/file_mask.h: another page, or a text file
// the desktop lists): a page is never taken for the block's picture. The result is the entry to
// remove: the file's name within its real folder, so that a link is removed as a link.
std::optional<std::filesystem::path> deletableFile(const std::filesystem::path& page,
                                                   std::string_view namedPath);

} // namespace qb
