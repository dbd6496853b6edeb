#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace qb::cli {

// `restore`: puts each page's backup back in place of the page, in the order given. Each page's
// line, and the summary, go to `err`; a page without a backup, or one that cannot be restored,
// is reported and left alone, and the others are still done. Returns the exit status: 0 when
// every page was restored, 1 otherwise.
int runRestore(const std::vector<std::filesystem::path>& pages, std::ostream& err);

} // namespace qb::cli
