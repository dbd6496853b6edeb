/*
 * Binds two flags to the object's own members, which CLI11 fills while parsing, so the object must
 * outlive the parse and verbosity() tells the choice only afterwards.
 */
#include "cli/verbosity_arguments.h"

namespace qb::cli {

void VerbosityArguments::addTo(CLI::App& command) {
    CLI::Option* quiet =
        command.add_flag("-q,--quiet", quiet_, "Print only the failures")->disable_flag_override();
    CLI::Option* verbose = command
                               .add_flag("-v,--verbose", verbose_,
                                         "Also print a line for each page: what became of it")
                               ->disable_flag_override();
    // Giving both is a parse error, so verbosity() can test quiet_ first.
    quiet->excludes(verbose);
}

Verbosity VerbosityArguments::verbosity() const noexcept {
    if (quiet_) {
        return Verbosity::quiet;
    }
    return verbose_ ? Verbosity::verbose : Verbosity::normal;
}

} // namespace qb::cli
