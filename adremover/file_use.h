#pragma once

#include "adremover/ad_block.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace qb {

// Whether `text` names the file `name` in a value: the name (ASCII letters of either case alike)
// as the last segment of a path, so preceded by a quote, "=", "/", "\" or a blank, and followed
// by a quote, "?", "#", ">", a blank or the text's end ("pics/ad.gif", src=ad.gif?v=2).
bool namesFile(std::string_view text, std::string_view name);

// Which of `files` the pages of a run still use, so that none of them may go: a file that is
// itself one of `pages` (by real path), or whose name one of the pages names outside its
// advertising block (the page as AdRemoval would cut it, or the whole page when it holds no
// block; a UTF-16 or UTF-32 page as its UTF-8 text). A page that cannot be read counts as using
// every file. Each page is read once.
std::set<std::filesystem::path> filesInUse(const std::vector<std::filesystem::path>& pages,
                                           const std::vector<std::filesystem::path>& files,
                                           const AdMarkers& markers);

} // namespace qb
