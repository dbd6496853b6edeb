#pragma once

#include "cli/link_report_formats.h"
#include "cli/page_selection.h"
#include "cli/preview_arguments.h"
#include "cli/verbosity_arguments.h"
#include "linkcheck/link_check.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace qb::cli {

// What one `links` command line asks for.
struct LinksRequest {
    std::vector<CheckedPage> pages;           // absolute, in the order given, with their roots
    std::vector<std::filesystem::path> names; // the same pages as named, for the report
    ReportFormat format = ReportFormat::text;
    std::filesystem::path output; // where the report goes; empty for standard output
    bool web = false;             // --web: the web links are asked too
    Verbosity verbosity = Verbosity::normal;
};

// The options of the `links` subcommand, registered on `command` (the subcommand's own CLI11
// app); request() reads them back after parsing.
class LinksArguments {
  public:
    explicit LinksArguments(CLI::App& command);
    LinksArguments(const LinksArguments&) = delete;
    LinksArguments& operator=(const LinksArguments&) = delete;

    // Selects the pages (selectNamedPages; the --output file is never one of them) and gives each
    // its root: the --root folder when given; else, for a page a walk found, the folder named; for
    // a page named, its own folder.
    LinksRequest request() const;
    // `links` has no preview: it changes nothing anyway.
    PreviewMode previewMode() const noexcept { return PreviewMode::none; }

  private:
    PageSelection selection_;
    std::string root_;
    std::string format_;
    std::string output_;
    bool web_ = false;
    VerbosityArguments verbosity_;
};

// Parses the arguments that follow "links" on a command line (tests use this).
// Throws CLI::ParseError for a usage error.
LinksRequest parseLinksArguments(const std::vector<std::string>& arguments);

} // namespace qb::cli
