#pragma once

#include "cli/remove_ads_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `remove-ads`'s summary: "block removed from 2 pages, 1 without the block, 0 failed; 1 file
// moved to the trash".
extern const RunSummary kRemoveAdsSummary;

// Runs a parsed `remove-ads` command line: frees each page of its block in place, reporting on
// standard error. Returns the exit status: 0, or 1 when some page failed or had no block.
int runRemoveAds(const RemoveAdsRequest& request);

} // namespace qb::cli
