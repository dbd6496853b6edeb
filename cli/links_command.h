#pragma once

#include "cli/links_arguments.h"
#include "cli/run_report.h"

namespace qb::cli {

// `links`' summary: "checked 12 pages: 340 links, 3 broken", and "; 1 page could not be read"
// after it when one could not.
extern const RunSummary kLinksSummary;

// Runs a parsed `links` command line: checks the links of the pages (checkLinks, a thread per
// core reading pages; with --web, the web links asked through a WebLinkPool) and changes no file.
// The report goes to standard output or to the --output file once the check is over; a run
// that a signal stopped before it got to every page writes none, which would look complete. A page
// that cannot be read is named on standard error with the reason, as the other commands word it.
// The text report ends with the summary line, so on standard output it is not told again on
// standard error; any other report has the summary on standard error. With -v a line per page:
// "PAGE: 2 broken links". Returns 0 when no link is broken and every page was read, 1 otherwise (or
// when the report cannot be written), 128 + the signal for a run a signal stopped.
int runLinks(const LinksRequest& request);

} // namespace qb::cli
