/*
 * Refuses a page by asking the system for write access first and then weighing its status against
 * the process's ids, a judgement that makes no system call of its own.
 */
#include "pageio/page_permissions.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qb {

Credentials processCredentials() {
    Credentials process{::geteuid(), ::getegid(), {}};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        process.groups.resize(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, process.groups.data());
        // A failed second call gives -1, which becomes an empty list: only the effective group
        // then counts.
        process.groups.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    return process;
}

std::optional<PageErrc> replacementRefusal(const struct stat& page, const Credentials& process) {
    // 0444 & 0200 is 0, so that page is refused, while 0644 goes on. This must stay ahead of the
    // root exemption below to bind root too.
    if ((page.st_mode & S_IWUSR) == 0) {
        return PageErrc::pageWriteProtected;
    }
    if (process.user == 0) {
        return std::nullopt;
    }
    const bool inGroup = page.st_gid == process.group ||
                         std::ranges::find(process.groups, page.st_gid) != process.groups.end();
    if (page.st_uid != process.user || !inGroup) {
        return PageErrc::ownerNotKept;
    }
    return std::nullopt;
}

void requireReplaceable(const std::filesystem::path& page, const struct stat& status) {
    // Whether the process may write the page at all comes first: it is the plainer reason.
    if (::faccessat(AT_FDCWD, page.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM) {
            throw FileError(FileAction::replacePage, page, PageErrc::pageWriteProtected);
        }
        throw FileError::fromErrno(FileAction::replacePage, page);
    }
    // Read once, at the first call that gets here: a later change of the process's ids goes
    // unseen.
    static const Credentials process = processCredentials();
    if (const auto refusal = replacementRefusal(status, process)) {
        throw FileError(FileAction::replacePage, page, *refusal);
    }
}

} // namespace qb
