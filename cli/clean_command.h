#pragma once

#include "cli/clean_arguments.h"

namespace qb::cli {

// Runs a parsed `clean` command line: cleans the pages in place (or the one page, or standard
// input, to standard output), reporting on standard error. Returns the exit status: 0, or 1 when a
// page failed.
int runClean(const CleanRequest& request);

} // namespace qb::cli
