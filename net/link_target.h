#pragma once

#include "linkcheck/local_targets.h"

#include <filesystem>
#include <string_view>

namespace qb {

// Whether a link value (without its enclosing quotes) is an http:// or https:// address, in any
// letter case: one that is asked over the network, as it stands.
bool isWebAddress(std::string_view value);

// Whether a local link value (without its enclosing quotes, as the page writes it) found in a
// page of `pageFolder` leads somewhere: to a file or folder that exists and, when the link has a
// fragment, to a page that holds its anchor (see LocalTargets); a path starting with "/" names
// that path on this machine. A value that is the page itself ("", "?query") answers; one that
// starts with "#", a web address and any other scheme never answer here.
bool localLinkAnswers(LocalTargets& targets, std::string_view value,
                      const std::filesystem::path& pageFolder);

} // namespace qb
