#include "cli/links_command.h"

#include "cli/error_texts.h"
#include "cli/interrupt_signals.h"
#include "cli/link_report_formats.h"
#include "net/web_link_pool.h"
#include "pageio/byte_writer.h"
#include "pageio/whole_file_writer.h"

#include <optional>
#include <sstream>
#include <unistd.h>

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kExitBroken = 1; // some link is broken

std::string linksSummaryLine(const RunCounts& counts) {
    return linkCountsLine(counts.done, counts.links, counts.broken, counts.failed);
}

// The summary goes to standard error, but where the text report on standard output ends with it.
ReportOutput linksOutput(const LinksRequest& request) {
    ReportOutput output = reportOutput(request.verbosity);
    if (request.format == ReportFormat::text && request.output.empty()) {
        output.summary = nullptr;
    }
    return output;
}

LinkCheckResult checkPages(const LinksRequest& request, RunReport& report) {
    std::optional<WebLinkPool> web;
    if (request.web) {
        web.emplace();
    }
    LinkCheckSetup setup;
    setup.pages = request.pages;
    setup.web = web ? &*web : nullptr;
    setup.progress = [&report](std::size_t done) { report.showProgress(done); };
    setup.stop = &interruptFlag();
    return checkLinks(setup);
}

// Whether the check got to every page: a run a signal stopped does not say which it read.
bool complete(const LinksRequest& request, const LinkCheckResult& result) {
    return result.pages + result.unread.size() == request.pages.size();
}

// Each page in order: a page not read on its line with the reason, and with -v a page read with
// its count of broken links (when the check is complete). Gives the reasons of the pages not
// read, in their order.
std::vector<std::string> tellPages(const LinksRequest& request, const LinkCheckResult& result,
                                   RunReport& report) {
    const bool verbose = request.verbosity == Verbosity::verbose && complete(request, result);
    std::vector<std::string> reasons;
    auto unread = result.unread.begin();
    auto broken = result.broken.begin();
    for (std::size_t page = 0; page < request.pages.size(); ++page) {
        std::size_t links = 0;
        for (; broken != result.broken.end() && broken->page == page; ++broken) {
            ++links;
        }
        if (unread != result.unread.end() && unread->page == page) {
            reasons.push_back(errorText(unread->error, request.pages[page].path));
            report.pageFailed(request.names[page], reasons.back());
            ++unread;
        } else if (verbose) {
            report.printLine(pageLine(request.names[page],
                                      links == 0 ? "no broken link"
                                                 : counted(links, "broken link", "broken links")));
        }
    }
    report.countDone(result.pages);
    report.countLinks(result.links, result.broken.size());
    return reasons;
}

// The report, whole, to standard output or to its file once the check is over; an earlier
// report in that file stays until the new one is complete there.
void writeReport(const LinksRequest& request, const CheckReport& check, RunReport& report) {
    std::ostringstream text;
    writeLinkReport(text, request.format, check);
    if (!request.output.empty()) {
        WholeFileWriter file;
        file.create(request.output);
        file.out().writeBytes(text.view());
        file.finish();
        return;
    }
    report.data().flush();
    ByteWriter out;
    out.attach(STDOUT_FILENO, "standard output");
    out.writeBytes(text.view());
    out.close();
}

} // namespace

const RunSummary kLinksSummary{linksSummaryLine};

int runLinks(const LinksRequest& request) {
    RunReport report(kLinksSummary, request.pages.size(), linksOutput(request));
    bool broken = false;
    try {
        const LinkCheckResult result = checkPages(request, report);
        broken = !result.broken.empty();
        const std::vector<std::string> reasons = tellPages(request, result, report);
        if (complete(request, result)) {
            writeReport(request, {result, request.names, reasons}, report);
        }
    } catch (const std::exception& error) {
        report.runFailed(error);
    }
    report.finish();
    const int status = report.exitStatus();
    return status == kExitDone && broken ? kExitBroken : status;
}

} // namespace qb::cli
