#pragma once

#include <CLI/CLI.hpp>
#include <array>

namespace qb::cli {

// How a command shows what it would change, instead of changing it.
enum class PreviewMode {
    none,   // a real run
    dryRun, // each page that would change, with its size before and after, and the totals
    diff,   // a unified diff of each page that would change
    check,  // only the names of the pages that would change; the exit status tells whether any
};

// The options --dry-run, --diff and --check of a page command. At most one of them may be given.
class PreviewArguments {
  public:
    PreviewArguments() = default;
    PreviewArguments(const PreviewArguments&) = delete;
    PreviewArguments& operator=(const PreviewArguments&) = delete;

    // Registers the three on `command` (the subcommand's own CLI11 app), after its other options.
    void addTo(CLI::App& command);
    // None of the three may go with `option`: together they are a usage error.
    void exclude(CLI::Option* option);
    PreviewMode mode() const noexcept;

  private:
    std::array<CLI::Option*, 3> options_{};
    bool dryRun_ = false;
    bool diff_ = false;
    bool check_ = false;
};

} // namespace qb::cli
