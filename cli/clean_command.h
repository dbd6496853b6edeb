#pragma once

#include "cli/clean_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `clean`'s summary: "cleaned 3 pages, 1 failed; 5120 bytes before, 4096 bytes after".
extern const RunSummary kCleanSummary;

// Runs a parsed `clean` command line: cleans the pages in place (or the one page, or standard
// input, to standard output), reporting on standard error as the request's verbosity asks (see
// RunReport). Returns the exit status: 0, or 1 when a page failed; a preview's, see runPreview.
int runClean(const CleanRequest& request);

} // namespace qb::cli
