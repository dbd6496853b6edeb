#pragma once

#include <CLI/CLI.hpp>

namespace qb::cli {

// How much a run tells on standard error.
enum class Verbosity {
    quiet,   // only the failures
    normal,  // the failures, the notes and the summary (and a progress line on a terminal)
    verbose, // and a line per page: what became of it
};

// The options -q (--quiet) and -v (--verbose) of every subcommand; not both.
class VerbosityArguments {
  public:
    VerbosityArguments() = default;
    VerbosityArguments(const VerbosityArguments&) = delete;
    VerbosityArguments& operator=(const VerbosityArguments&) = delete;

    // Registers the two on `command` (the subcommand's own CLI11 app).
    void addTo(CLI::App& command);
    Verbosity verbosity() const noexcept;

  private:
    bool quiet_ = false;
    bool verbose_ = false;
};

} // namespace qb::cli
