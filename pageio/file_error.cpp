/*
 * Turns a failed file operation into one English log line, and gives the program's own page
 * problems an error category beside those of the operating system. The FileError constructor has
 * describe() join the action's name, the paths and the code's message; for a PageErrc that message
 * comes from PageErrorCategory. make_error_code() lets a PageErrc stand wherever a std::error_code
 * is expected, in comparisons too.
 */
#include "pageio/file_error.h"

#include <cerrno>
#include <string>

namespace qb {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out an action
// without a name; the last return serves a value that is no enumerator.
const char* actionName(FileAction action) {
    switch (action) {
    case FileAction::open:
        return "open";
    case FileAction::read:
        return "read";
    case FileAction::write:
        return "write";
    case FileAction::create:
        return "create";
    case FileAction::close:
        return "close";
    case FileAction::remove:
        return "remove";
    case FileAction::flush:
        return "flush";
    case FileAction::flushFolder:
        return "flush folder";
    case FileAction::rename:
        return "rename";
    case FileAction::backUp:
        return "back up";
    case FileAction::putBackOldText:
        return "put back old text";
    case FileAction::replacePage:
        return "replace page";
    case FileAction::restorePage:
        return "restore page";
    case FileAction::followLink:
        return "follow link";
    case FileAction::decodePage:
        return "decode page";
    case FileAction::encodePage:
        return "encode page";
    }
    return "file operation";
}

const char* faultName(TextFault fault) {
    switch (fault) {
    // describe() leaves the fault out when it is none, so the empty string never reaches its line.
    case TextFault::none:
        break;
    case TextFault::shorterThanMark:
        return "shorter than its mark";
    case TextFault::lastCharacterCut:
        return "last character cut";
    case TextFault::onlyMark:
        return "only the mark";
    case TextFault::pastLastCodePoint:
        return "past U+10FFFF";
    case TextFault::surrogateValue:
        return "surrogate value";
    case TextFault::lowSurrogateAlone:
        return "low surrogate alone";
    case TextFault::highSurrogateAlone:
        return "high surrogate alone";
    case TextFault::newTextNotUtf8:
        return "new text not UTF-8";
    }
    return "";
}

// The log line: "rename "/a/QB!__p.htm" to "/a/p.htm": Permission denied", and for a text fault
// its encoding and byte position.
std::string describe(FileAction action, const std::filesystem::path& path,
                     const std::error_code& code, const FileErrorDetail& detail) {
    std::string line = actionName(action);
    if (!detail.from.empty()) {
        line += " \"" + detail.from.string() + "\" to";
    }
    line += " \"" + path.string() + "\": " + code.message();
    // The comparison takes in the category as well as the number: endMarkInside is 6, yet a system
    // error 6 does not match. A bytePosition of 120 adds " (byte 120)".
    if (code == PageErrc::endMarkInside) {
        line += " (byte " + std::to_string(detail.bytePosition) + ")";
    }
    if (detail.fault != TextFault::none) {
        line += " (" + std::string(nameOf(detail.encoding)) + ", byte " +
                std::to_string(detail.bytePosition) + ", " + faultName(detail.fault) + ")";
    }
    return line;
}

class PageErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "quillbrook-page"; }
    std::string message(int value) const override {
        // Any int may arrive here, 0 included, which no PageErrc uses; such values fall through to
        // the last return.
        switch (static_cast<PageErrc>(value)) {
        case PageErrc::notRegularFile:
            return "not a regular file";
        case PageErrc::invalidText:
            return "text breaks the page's encoding";
        case PageErrc::changedWhileCleaned:
            return "changed by another program while it was rewritten";
        case PageErrc::backupNameTaken:
            return "backup name taken by something other than a file";
        case PageErrc::noBackup:
            return "no backup";
        case PageErrc::endMarkInside:
            return "end-of-file mark (byte 26) before the page's end";
        }
        return "unknown page error";
    }
};

} // namespace

// The base class is initialized before the members, so describe() reads path and detail before
// they are moved from.
FileError::FileError(FileAction action, std::filesystem::path path, std::error_code code,
                     FileErrorDetail detail)
    : std::runtime_error(describe(action, path, code, detail)), action_(action),
      path_(std::move(path)), code_(code), detail_(std::move(detail)) {}

// The caller must let nothing that can change errno run between the failed call and this one.
FileError FileError::fromErrno(FileAction action, const std::filesystem::path& path,
                               FileErrorDetail detail) {
    return FileError(action, path, std::error_code(errno, std::system_category()),
                     std::move(detail));
}

// Error categories are equal only when they are the same object, so every code has to refer to
// this one static instance.
const std::error_category& pageErrorCategory() noexcept {
    static const PageErrorCategory category;
    return category;
}

std::error_code make_error_code(PageErrc e) noexcept {
    return {static_cast<int>(e), pageErrorCategory()};
}

// Codes made from std::errc carry the generic category, hence the second test. The value is not
// looked at: a default std::error_code, 0 in the system category, gives true too.
bool isSystemError(const std::error_code& code) noexcept {
    return code.category() == std::system_category() || code.category() == std::generic_category();
}

} // namespace qb
