#pragma once

#include "cli/page_selection.h"
#include "cli/preview_arguments.h"
#include "cli/verbosity_arguments.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <vector>

namespace qb::cli {

// What one `restore` command line asks for.
struct RestoreRequest {
    std::vector<std::filesystem::path> pages; // absolute, in the order given
    PreviewMode preview = PreviewMode::none;  // none, dryRun or diff
    Verbosity verbosity = Verbosity::normal;
};

// The options of the `restore` subcommand, registered on `command` (the subcommand's own CLI11
// app); request() reads them back after parsing.
class RestoreArguments {
  public:
    explicit RestoreArguments(CLI::App& command);
    RestoreArguments(const RestoreArguments&) = delete;
    RestoreArguments& operator=(const RestoreArguments&) = delete;

    // Selects the pages (selectPages): a folder walked with -r stands for its pages that have a
    // backup.
    RestoreRequest request() const;
    // The preview asked for, known before request() selects the pages.
    PreviewMode previewMode() const noexcept { return preview_.mode(); }

  private:
    PageSelection selection_;
    PreviewArguments preview_;
    VerbosityArguments verbosity_;
};

} // namespace qb::cli
