#pragma once

#include "cli/clean_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `clean`'s summary: "cleaned 3 pages, 1 failed; 5120 bytes before, 4096 bytes after".
extern const RunSummary kCleanSummary;

// Runs a parsed `clean` command line: cleans the pages in place (or the one page, or standard
// input, to standard output), reporting on standard error, with a progress line when it is a
// terminal. Returns the exit status: 0, or 1 when a page failed.
int runClean(const CleanRequest& request);

} // namespace qb::cli
