#pragma once

#include "linkcheck/link_check.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// The forms the report of `links` takes (--format).
enum class ReportFormat { text, json, csv, junit, markdown };

// The names --format takes, in the order --help lists them; the first is the default.
const std::vector<std::string>& reportFormatNames();
std::optional<ReportFormat> reportFormatNamed(std::string_view name);

// Why a link is broken, in words: "missing file", "missing fragment", "case differs: DETAIL",
// and for a web link what its answer was ("HTTP 404", "HTTP 404 after redirect to URL", "too
// many redirects", "timed out", "cannot connect: DETAIL").
std::string breakageReason(const BrokenLink& link);

// "checked 12 pages: 340 links, 3 broken", and "; 1 page could not be read" after it when one
// could not.
std::string linkCountsLine(std::size_t pagesRead, std::size_t links, std::size_t broken,
                           std::size_t unread);

// What a report tells: a check's result and how its pages are named.
struct CheckReport {
    const LinkCheckResult& result;
    const std::vector<std::filesystem::path>& pageNames; // by the pages' indices, as named
    const std::vector<std::string>& unreadReasons;       // why each of result.unread was not read
};

// Writes the report in `format`: the broken links with their pages, and the counts where the
// format has room for them (text, json, junit, markdown). text: a line per broken link,
// "PAGE:LINE:COLUMN: LINK — REASON", then linkCountsLine. json: one object, {"pages": N,
// "links": N, "broken": [{"page", "line", "column", "link", "reason"}...]}. csv (RFC 4180, CR LF):
// a header line page,line,column,link,reason and a line per broken link. junit: a test case per
// page read (a failure per broken link) and per page not read (an error). markdown: the counts,
// then one table of the broken links. The pages' and links' bytes go as they are into text, csv
// and markdown; in JSON strings each byte that is not part of valid UTF-8 is the escape \udcXX
// (XX its value, so that Python's "surrogateescape" gives the bytes back); JUnit XML, which
// cannot hold such bytes nor control characters, has them as \xNN.
void writeLinkReport(std::ostream& out, ReportFormat format, const CheckReport& report);

} // namespace qb::cli
