#pragma once

#include "cli/clean_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `clean`'s summary: "cleaned 3 of 5 pages, 1 unchanged, 1 failed; 5120 bytes before, 4096 bytes
// after", the sizes of the pages cleaned, as its preview counts them.
extern const RunSummary kCleanSummary;

// Runs a parsed `clean` command line: cleans the pages in place (or the one page, or standard
// input, to standard output), reporting on standard error as the request's verbosity asks (see
// RunReport). A signal stops it between pages (InterruptSignals). Returns the exit status: 0, or 1
// when a page failed, or 128 + the signal; a preview's, see runPreview.
int runClean(const CleanRequest& request);

} // namespace qb::cli
