#pragma once

#include "pageio/file_error.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qb {

// Whether a page may be replaced as its permissions stand: a page is replaced by a new file
// renamed over it, which only needs its folder to be written, so its own permissions are asked
// here, before anything changes.

// The ids a process acts with.
struct Credentials {
    uid_t user = 0;            // effective user
    gid_t group = 0;           // effective group
    std::vector<gid_t> groups; // supplementary groups
};

// This process's.
Credentials processCredentials();

// Why a page with this status may not be replaced by a process with these credentials, or
// nothing. A page whose owner has no write permission (mode 444, 555: the owner's "don't touch",
// as editors take it) is refused for everyone, root included (PageErrc::pageWriteProtected). A
// replaced page keeps its owner and group, which only root can give to a file it makes: for any
// other user the page must be their own, in their own group or one of their groups
// (PageErrc::ownerNotKept).
std::optional<PageErrc> replacementRefusal(const struct stat& page, const Credentials& process);

// Throws the FileError (FileAction::replacePage) of a page that may not be replaced: the
// refusal above, or a page the process may not write by the system's own check (ACLs, a
// read-only file system), asked with the effective ids.
void requireReplaceable(const std::filesystem::path& page, const struct stat& status);

} // namespace qb
