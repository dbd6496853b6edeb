#pragma once

#include "adremover/ad_block.h"
#include "cli/backup_arguments.h"
#include "cli/page_selection.h"
#include "cli/preview_arguments.h"
#include "cli/verbosity_arguments.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace qb::cli {

// What one `remove-ads` command line asks for.
struct RemoveAdsRequest {
    AdMarkers markers;
    std::vector<std::filesystem::path> pages; // absolute, in the order given
    PreviewMode preview = PreviewMode::none;
    Verbosity verbosity = Verbosity::normal;
    BackupMode backups = BackupMode::simple;
};

// The options of the `remove-ads` subcommand, registered on `command` (the subcommand's own
// CLI11 app); request() reads them back after parsing.
class RemoveAdsArguments {
  public:
    explicit RemoveAdsArguments(CLI::App& command);
    RemoveAdsArguments(const RemoveAdsArguments&) = delete;
    RemoveAdsArguments& operator=(const RemoveAdsArguments&) = delete;

    // Throws CLI::ValidationError for an empty marker text, and for one that could never match:
    // one holding a "<", or an end text holding a ">" (typically a marker typed with its angle
    // brackets).
    RemoveAdsRequest request() const;
    // The preview asked for, known before request() selects the pages.
    PreviewMode previewMode() const noexcept { return preview_.mode(); }

  private:
    std::string startText_;
    std::string endText_;
    PageSelection selection_;
    PreviewArguments preview_;
    VerbosityArguments verbosity_;
    BackupArguments backups_;
};

// Parses the arguments that follow "remove-ads" on a command line (tests use this).
// Throws CLI::ParseError for a usage error.
RemoveAdsRequest parseRemoveAdsArguments(const std::vector<std::string>& arguments);

} // namespace qb::cli
