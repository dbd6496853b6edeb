#pragma once

#include "pageio/wide_encoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qb {

// What was being done when a file operation failed. The front ends word it in their own
// language; the core only names it.
enum class FileAction {
    open,           // opening or looking up a file
    read,           // reading a file
    write,          // writing a file (its data reaching the disk included)
    create,         // creating a file
    close,          // closing a file
    remove,         // removing a left-over file
    flush,          // flushing a file to the disk
    flushFolder,    // flushing a folder to the disk
    rename,         // renaming from(), the second path, to path()
    backUp,         // putting the page's text aside as its backup
    putBackOldText, // the page is replaced, but its old text stayed in path(), not in the backup
    replacePage,    // the last checks before a page is replaced
    restorePage,    // putting a page's backup back in place of the page
    followLink,     // finding the page a selected link names
    decodePage,     // reading a UTF-16 or UTF-32 page (PageErrc::invalidText)
    encodePage,     // writing a page's new text in UTF-16 or UTF-32 (PageErrc::invalidText)
    // A new action goes last, and fileActionCount below counts up to it.
};

// The number of actions. Each language words them in a table of one row per action, in the order
// above, that it checks at compile time with wordsEveryAction: an action a language does not
// word fails the build.
inline constexpr std::size_t fileActionCount = static_cast<std::size_t>(FileAction::encodePage) + 1;

// Whether `rows` (each with a member `action`) holds one row per action, row i for the i-th.
template <typename Row, std::size_t size> constexpr bool wordsEveryAction(const Row (&rows)[size]) {
    if (size != fileActionCount) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (rows[i].action != static_cast<FileAction>(i)) {
            return false;
        }
    }
    return true;
}

// The row of `action` in a table that wordsEveryAction has checked.
template <typename Row, std::size_t size>
constexpr const Row& rowOf(const Row (&rows)[size], FileAction action) {
    static_assert(size == fileActionCount);
    return rows[static_cast<std::size_t>(action)];
}

// How a text breaks its encoding (FileAction::decodePage and encodePage).
enum class TextFault {
    none,
    shorterThanMark,    // the page is shorter than its byte-order mark
    lastCharacterCut,   // the file ends inside a code unit
    onlyMark,           // nothing but the byte-order mark
    pastLastCodePoint,  // a UTF-32 value past U+10FFFF
    surrogateValue,     // a UTF-32 value among the surrogates
    lowSurrogateAlone,  // a low surrogate without a high one before it
    highSurrogateAlone, // a high surrogate without a low one after it
    newTextNotUtf8,     // the new text is not UTF-8, so it cannot be written in the encoding
};

// The particulars of a failure beyond its action, path and code.
struct FileErrorDetail {
    std::filesystem::path from;     // FileAction::rename: the entry renamed
    std::uint64_t bytePosition = 0; // a text fault: the first bad byte, in the file or new text
    WideEncoding encoding = WideEncoding::none; // a text fault: the page's encoding
    TextFault fault = TextFault::none;
    // PageErrc::notText: the format whose signature starts the file ("gzip"), or null when
    // bytePosition holds a binary data byte.
    const char* format = nullptr;

    static FileErrorDetail renamedFrom(std::filesystem::path from) {
        FileErrorDetail detail;
        detail.from = std::move(from);
        return detail;
    }
    static FileErrorDetail at(WideEncoding encoding, std::uint64_t position) {
        FileErrorDetail detail;
        detail.encoding = encoding;
        detail.bytePosition = position;
        return detail;
    }
    static FileErrorDetail notText(const char* format, std::uint64_t position) {
        FileErrorDetail detail;
        detail.format = format;
        detail.bytePosition = position;
        return detail;
    }
    static FileErrorDetail badText(WideEncoding encoding, std::uint64_t position, TextFault fault) {
        FileErrorDetail detail;
        detail.encoding = encoding;
        detail.bytePosition = position;
        detail.fault = fault;
        return detail;
    }
};

// The one error type of every file operation: what was being done, to which file, and the
// operating system's error code. Problems the program detects itself (a text that breaks its
// encoding, an entry that is not a regular file) use the codes of pageErrorCategory(). It holds
// no sentence for the user: each front end words it (what() is a plain English line for logs).
class FileError : public std::runtime_error {
  public:
    FileError(FileAction action, std::filesystem::path path, std::error_code code,
              FileErrorDetail detail = {});

    FileAction action() const noexcept { return action_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    const std::error_code& code() const noexcept { return code_; }
    const FileErrorDetail& detail() const noexcept { return detail_; }

    // Builds the error from errno as it stands after a failed system call.
    static FileError fromErrno(FileAction action, const std::filesystem::path& path,
                               FileErrorDetail detail = {});

  private:
    FileAction action_;
    std::filesystem::path path_;
    std::error_code code_;
    FileErrorDetail detail_;
};

enum class PageErrc {
    notRegularFile = 1,
    invalidText,         // a UTF-16/32 page or a new text that breaks its encoding
    changedWhileCleaned, // another program wrote the page while its new text was made
    backupNameTaken,     // page name + "~" is a folder, a link or a device, not a backup
    noBackup,            // there is no page name + "~" to put back
    endMarkInside,       // a byte 26 (U+001A) that is not the page's last character: the
                         // detail's bytePosition (in the file) says where
    backupSelected,      // a backup (a name ending in "~") selected as a page
    // The backup path() names carries no mark of Quillbrook's (pageio/page_backup.h): an
    // editor's, or one an earlier version made. It is neither kept as the page's backup nor put
    // back.
    backupNotOurs,
    // The same, where the backup's file system keeps no marks at all (no extended attributes),
    // so that whether Quillbrook made it cannot be told.
    backupCannotBeTold,
    // The page's mode gives its owner no write permission (a "don't touch"), or the process may
    // not write it.
    pageWriteProtected,
    // The page's new file could not be given the page's owner and group (a user who is not
    // root cannot give a file to another user, or to a group they are not in).
    ownerNotKept,
    notText, // binary data, not a text page: the detail's format names the signature
             // it starts with, else its bytePosition holds a binary data byte
};

const std::error_category& pageErrorCategory() noexcept;
std::error_code make_error_code(PageErrc e) noexcept;

// Whether `code` is an error number of the operating system (errno).
bool isSystemError(const std::error_code& code) noexcept;

} // namespace qb

template <> struct std::is_error_code_enum<qb::PageErrc> : std::true_type {};
