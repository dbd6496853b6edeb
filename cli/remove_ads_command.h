#pragma once

#include "cli/remove_ads_arguments.h"

namespace qb::cli {

// Runs a parsed `remove-ads` command line: frees each page of its block in place, reporting on
// standard error. Returns the exit status: 0, or 1 when some page failed or had no block.
int runRemoveAds(const RemoveAdsRequest& request);

} // namespace qb::cli
