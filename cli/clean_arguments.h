#pragma once

#include "cli/backup_arguments.h"
#include "cli/page_selection.h"
#include "cli/preview_arguments.h"
#include "cli/verbosity_arguments.h"
#include "options/cleaning_options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace qb::cli {

// What one `clean` command line asks for.
struct CleanRequest {
    CleaningOptions options;
    std::vector<std::filesystem::path> pages; // absolute, in the order given
    std::filesystem::path reportPath;
    bool toStdout = false;
    // Threads that clean pages; the output is the same whatever their number.
    unsigned jobs = 1;
    bool fromStdin = false; // the one page "-": standard input, cleaned to standard output
    PreviewMode preview = PreviewMode::none;
    Verbosity verbosity = Verbosity::normal;
    BackupMode backups = BackupMode::simple;
};

// The options of the `clean` subcommand. They are registered on `command` (the subcommand's
// own CLI11 app); request() reads them back after parsing.
class CleanArguments {
  public:
    explicit CleanArguments(CLI::App& command);
    CleanArguments(const CleanArguments&) = delete;
    CleanArguments& operator=(const CleanArguments&) = delete;

    // Starts from the default switches and applies the switch options in the order they were
    // given, and selects the pages (selectPages; with --check-links the link report is never one
    // of them). Throws CLI::ValidationError when --stdout is given with more than one page or
    // with -r, or "-" with another page, -r or a preview option. A preview option with --stdout
    // or --check-links, and --report without --check-links, are refused while parsing: a
    // preview writes nothing, not even the link report. --list-properties prints the property
    // names and ends the parse with CLI::Success.
    CleanRequest request() const;
    // The preview asked for, known before request() selects the pages.
    PreviewMode previewMode() const noexcept { return preview_.mode(); }

  private:
    void applyInOrder(CleaningOptions& options) const;
    void applyOccurrence(const CLI::Option* option, const std::string& value,
                         CleaningOptions& options) const;

    CLI::App& command_;
    CLI::Option* keep_ = nullptr;
    CLI::Option* drop_ = nullptr;
    CLI::Option* keepOnly_ = nullptr;
    CLI::Option* keepAll_ = nullptr;
    CLI::Option* overrides_ = nullptr;
    CLI::Option* imports_ = nullptr;
    CLI::Option* spans_ = nullptr;
    CLI::Option* checkLinks_ = nullptr;
    PageSelection selection_;
    std::string reportPath_;
    bool toStdout_ = false;
    unsigned jobs_ = 0; // 0: the number of processors
    PreviewArguments preview_;
    VerbosityArguments verbosity_;
    BackupArguments backups_;
};

// Parses the arguments that follow "clean" on a command line (tests use this).
// Throws CLI::ParseError for a usage error.
CleanRequest parseCleanArguments(const std::vector<std::string>& arguments);

} // namespace qb::cli
