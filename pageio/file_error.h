#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qb {

// The one error type of every file operation: which file, what was being done, and the
// operating system's error code. Problems the program detects itself (a page in UTF-16, an
// entry that is not a regular file) use the codes of pageErrorCategory().
class FileError : public std::runtime_error {
  public:
    FileError(std::filesystem::path path, std::string action, std::error_code code);

    const std::filesystem::path& path() const noexcept { return path_; }
    const std::error_code& code() const noexcept { return code_; }

    // Builds the error from errno as it stands after a failed system call.
    static FileError fromErrno(const std::filesystem::path& path, std::string action);

  private:
    std::filesystem::path path_;
    std::error_code code_;
};

enum class PageErrc {
    notRegularFile = 1,
    invalidText,         // a UTF-16/32 page or a new text that breaks its encoding
    changedWhileCleaned, // another program wrote the page while its new text was made
    backupNameTaken,     // page name + "~" is a folder, a link or a device, not a backup
    noBackup,            // there is no page name + "~" to put back
};

const std::error_category& pageErrorCategory() noexcept;
std::error_code make_error_code(PageErrc e) noexcept;

} // namespace qb

template <> struct std::is_error_code_enum<qb::PageErrc> : std::true_type {};
