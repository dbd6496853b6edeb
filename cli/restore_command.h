#pragma once

#include "cli/restore_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `restore`'s summary: "restored 2 pages, 1 not restored".
extern const RunSummary kRestoreSummary;

// Runs a parsed `restore` command line: puts each page's backup back in place of the page, in
// the order given. Each page's line, and the summary, go to standard error; a page without a
// backup, or one that cannot be restored, is reported and left alone, and the others are still
// done. Returns the exit status: 0 when every page was restored, 1 otherwise.
int runRestore(const RestoreRequest& request);

} // namespace qb::cli
