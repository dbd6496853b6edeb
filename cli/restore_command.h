#pragma once

#include "cli/restore_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `restore`'s summary: "restored 2 pages, 1 not restored". With -v the run adds a line per page
// restored, "PAGE: restored from NAME~" (or "NAME.~N~").
extern const RunSummary kRestoreSummary;

// Runs a parsed `restore` command line: puts each page's backup back in place of the page, in
// the order given, in groups flushed together (restoreBackups). The summary and a line per page
// that cannot be restored go to standard error; such a page is left alone, and the others are
// still done. Returns the exit status: 0 when every page was restored, 1 otherwise.
// With --dry-run, lists on standard output each page that would be restored ("PAGE: BEFORE ->
// AFTER bytes", its size now and its backup's), and exits with 1 when there is any; with --diff,
// prints a unified diff from each page to its backup ("+++ PAGE (restored)"); both change
// nothing, tell their totals on standard error, and exit with 3 when a page could not be
// restored. A signal stops any of them between groups, or between pages of a preview, and the
// exit status is then 128 + the signal.
int runRestore(const RestoreRequest& request);

} // namespace qb::cli
