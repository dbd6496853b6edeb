/*
 * Tells backups from other files in two independent ways: by an extended attribute set on the
 * file, and by its name. The attribute functions set, remove and test the mark, and treat a file
 * system without attributes as a separate answer rather than a failure. The name functions build
 * and parse "page.~N~" and "page~" without looking at the mark, so a matching name does not prove
 * whose backup it is.
 */
#include "pageio/page_backup.h"

#include "fileops/file_ops.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <sys/xattr.h>
#include <utility>

namespace qb {

namespace {

bool marksUnsupported(int error) noexcept {
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The N of a name's ".~N~" ending: `digits` alone, decimal, from 1; 0 when it is none.
std::uint64_t numberIn(std::string_view digits) noexcept {
    // Refusing a leading zero gives each number one spelling: ".~7~" is 7, but ".~07~" is no
    // numbered backup.
    if (digits.empty() || digits.front() == '0') {
        return 0;
    }
    std::uint64_t number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    // Trailing characters, as in "12a", and numbers too large for 64 bits also give 0.
    return error == std::errc() && stop == end ? number : 0;
}

// The page name a numbered backup's name stands for, and its number; {"", 0} when it is none.
std::pair<std::string_view, std::uint64_t> numberedParts(std::string_view name) noexcept {
    if (!name.ends_with('~')) {
        return {};
    }
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark == 0) {
        return {};
    }
    // For "p.htm.~12~" the size is 10 and the mark is at 5, so this takes 2 characters from
    // position 7. For "p.htm.~" the count wraps round to a huge value, which substr cuts to the
    // empty end, giving 0.
    const std::uint64_t number = numberIn(name.substr(mark + 2, name.size() - mark - 3));
    return number == 0 ? std::pair<std::string_view, std::uint64_t>{}
                       : std::pair{name.substr(0, mark), number};
}

} // namespace

BackupMark backupMarkOf(const std::filesystem::path& backup) {
    char value[16];
    // Only the attribute's presence counts, not its value. ERANGE means it exists but is longer
    // than the 16 bytes offered.
    if (fileops::getxattr(backup.c_str(), kBackupMarkName, value, sizeof value) >= 0 ||
        errno == ERANGE) {
        return BackupMark::ours;
    }
    if (errno == ENODATA) {
        return BackupMark::notOurs;
    }
    if (marksUnsupported(errno)) {
        return BackupMark::cannotTell;
    }
    throw FileError::fromErrno(FileAction::open, backup);
}

// A failure to read the mark itself is thrown by backupMarkOf() as an open error, not under the
// given action.
void requireOwnBackup(const std::filesystem::path& backup, FileAction action) {
    switch (backupMarkOf(backup)) {
    case BackupMark::ours:
        return;
    case BackupMark::notOurs:
        throw FileError(action, backup, PageErrc::backupNotOurs);
    case BackupMark::cannotTell:
        throw FileError(action, backup, PageErrc::backupCannotBeTold);
    }
}

bool markAsBackup(const std::filesystem::path& backup) {
    if (fileops::setxattr(backup.c_str(), kBackupMarkName, kBackupMarkValue.data(),
                          kBackupMarkValue.size()) == 0) {
        return true;
    }
    if (marksUnsupported(errno)) {
        return false;
    }
    throw FileError::fromErrno(FileAction::backUp, backup);
}

// The result is ignored, so a caller cannot tell a failed removal from a file that had no mark.
void unmarkBackup(const std::filesystem::path& file) noexcept {
    ::removexattr(file.c_str(), kBackupMarkName);
}

std::filesystem::path numberedBackupPathFor(const std::filesystem::path& page,
                                            std::uint64_t number) {
    return page.parent_path() / (page.filename().string() + ".~" + std::to_string(number) + "~");
}

std::uint64_t backupNumberOf(std::string_view name, std::string_view pageName) noexcept {
    const auto [page, number] = numberedParts(name);
    return page == pageName ? number : 0;
}

std::uint64_t highestBackupNumber(const std::filesystem::path& page) {
    const std::filesystem::path folder =
        page.parent_path().empty() ? std::filesystem::path(".") : page.parent_path();
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        throw FileError::fromErrno(FileAction::open, folder);
    }
    const std::string pageName = page.filename().string();
    std::uint64_t highest = 0;
    while (const dirent* entry = ::readdir(entries)) {
        // Gaps do not matter: with ".~1~" and ".~4~" present the result is 4, and with no numbered
        // backup it is 0.
        highest = std::max(highest, backupNumberOf(entry->d_name, pageName));
    }
    ::closedir(entries);
    return highest;
}

std::string pageNameOfBackup(std::string_view name) {
    // The numbered form must be tried first, or "p.htm.~3~" would lose only its last "~".
    // "p.htm.~0~" is not numbered, so it does become "p.htm.~0".
    if (const auto [page, number] = numberedParts(name); number != 0) {
        return std::string(page);
    }
    if (name.size() > 1 && name.ends_with('~')) {
        return std::string(name.substr(0, name.size() - 1));
    }
    return {};
}

} // namespace qb
