#pragma once

#include <CLI/CLI.hpp>
#include <vector>

namespace qb::cli {

// How a command shows what it would change, instead of changing it.
enum class PreviewMode {
    none,   // a real run
    dryRun, // each page that would change, with its size before and after, and the totals
    diff,   // a unified diff of each page that would change
    check,  // only the names of the pages that would change; the exit status tells whether any
};

// What --help says of each preview option of a command; a null one is not offered.
struct PreviewHelp {
    const char* dryRun;
    const char* diff;
    const char* check;
};

// The preview options of `clean` and `remove-ads`: all three.
extern const PreviewHelp kPageCommandPreviews;

// The options --dry-run, --diff and --check of a page command. At most one of them may be given.
class PreviewArguments {
  public:
    PreviewArguments() = default;
    PreviewArguments(const PreviewArguments&) = delete;
    PreviewArguments& operator=(const PreviewArguments&) = delete;

    // Registers those `help` offers on `command` (the subcommand's own CLI11 app), after its
    // other options.
    void addTo(CLI::App& command, const PreviewHelp& help = kPageCommandPreviews);
    // None of the three may go with `option`: together they are a usage error.
    void exclude(CLI::Option* option);
    PreviewMode mode() const noexcept;

  private:
    std::vector<CLI::Option*> options_;
    bool dryRun_ = false;
    bool diff_ = false;
    bool check_ = false;
};

} // namespace qb::cli
