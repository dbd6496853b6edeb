#include "cli/help_format.h"

namespace qb::cli {

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool positional) const {
    if (positional) {
        return option->get_name(true, false);
    }
    std::string names;
    for (const char c : option->get_name(false, true)) {
        names += c;
        if (c == ',') {
            names += ' ';
        }
    }
    return names;
}

// The type name only: the options' validators carry no description, so it is the one given.
std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0) {
        return {}; // a flag
    }
    std::string opts;
    if (const std::string type = option->get_type_name(); !type.empty()) {
        opts = " " + type;
    }
    if (option->get_positional() && option->get_expected_max() > 1) {
        opts += "...";
    }
    return opts;
}

} // namespace qb::cli
