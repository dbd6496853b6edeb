/*
 * Registers three flags that show changes without making them, and turns the one given into a
 * mode. The option pointers kept by addTo serve exclude later, so addTo has to run first: until
 * then the array holds null pointers.
 */
#include "cli/preview_arguments.h"

namespace qb::cli {

void PreviewArguments::addTo(CLI::App& command) {
    options_ = {
        command
            .add_flag("--dry-run", dryRun_,
                      "List the pages that would change, with their sizes, and change nothing")
            ->disable_flag_override(),
        command
            .add_flag("--diff", diff_,
                      "Print a unified diff of each page that would change, and change nothing")
            ->disable_flag_override(),
        command
            .add_flag("--check", check_,
                      "Print the pages that would change and exit with 1 if there are any; "
                      "change nothing")
            ->disable_flag_override(),
    };
    // Pairs each option with the ones after it: 0 with 1 and 2, then 1 with 2. One call per pair
    // is enough, as CLI11 records an exclusion on both options.
    for (std::size_t i = 0; i < options_.size(); ++i) {
        for (std::size_t j = i + 1; j < options_.size(); ++j) {
            options_[i]->excludes(options_[j]);
        }
    }
}

void PreviewArguments::exclude(CLI::Option* option) {
    for (CLI::Option* preview : options_) {
        preview->excludes(option);
    }
}

PreviewMode PreviewArguments::mode() const noexcept {
    if (dryRun_) {
        return PreviewMode::dryRun;
    }
    if (diff_) {
        return PreviewMode::diff;
    }
    return check_ ? PreviewMode::check : PreviewMode::none;
}

} // namespace qb::cli
