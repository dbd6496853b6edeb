#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace qb::cli {

// The --help of the program and its subcommands as a manual page lists options: each option's
// names ("-r, --recursive") and the kind of value it takes ("--jobs N", "PAGE..."), then its
// description, which says itself what the option needs, excludes and defaults to. CLI11's own
// annotations (REQUIRED, "=default", "Needs:", "Excludes:" and the validators' texts) are left
// out. Subcommands added after the formatter is set on the program take it over.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

} // namespace qb::cli
