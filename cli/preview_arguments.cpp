/*
 * Offers up to three preview flags and reduces them to one PreviewMode. The options addTo stores
 * are what exclude works on, so addTo comes first; mode has its answer only after parsing.
 */
#include "cli/preview_arguments.h"

namespace qb::cli {

const PreviewHelp kPageCommandPreviews{
    "List the pages that would change, with their sizes, and exit with 1 if there are any; "
    "change nothing",
    "Print a unified diff of each page that would change, and change nothing",
    "Print the pages that would change and exit with 1 if there are any; change nothing",
};

void PreviewArguments::addTo(CLI::App& command, const PreviewHelp& help) {
    const auto add = [&](const char* name, bool& flag, const char* description) {
        if (description != nullptr) {
            // CLI11 writes to the member through this reference while parsing, so this object must
            // outlive the parse.
            options_.push_back(command.add_flag(name, flag, description)->disable_flag_override());
        }
    };
    add("--dry-run", dryRun_, help.dryRun);
    add("--diff", diff_, help.diff);
    add("--check", check_, help.check);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // Each pair is linked once (0-1, 0-2, 1-2 for three), as CLI11 makes an exclusion mutual.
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
