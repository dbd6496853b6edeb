/*
 * Turns a failed file operation into an exception that carries its action, path, code and details,
 * plus one log line made from them. The constructor calls describe(), which joins the action's
 * name, the paths, the code's message and, for text problems, a position or format. Codes come
 * either from errno or from PageErrc, whose messages are supplied by a category of their own. That
 * category is a single shared object, which comparisons of codes rely on.
 */
#include "pageio/file_error.h"

#include <cerrno>
#include <string>

namespace qb {

namespace {

struct ActionName {
    FileAction action;
    const char* name;
};

// The log line's names of the actions.
constexpr ActionName kActionNames[] = {
    {FileAction::open, "open"},
    {FileAction::read, "read"},
    {FileAction::write, "write"},
    {FileAction::create, "create"},
    {FileAction::close, "close"},
    {FileAction::remove, "remove"},
    {FileAction::flush, "flush"},
    {FileAction::flushFolder, "flush folder"},
    {FileAction::rename, "rename"},
    {FileAction::backUp, "back up"},
    {FileAction::putBackOldText, "put back old text"},
    {FileAction::replacePage, "replace page"},
    {FileAction::restorePage, "restore page"},
    {FileAction::followLink, "follow link"},
    {FileAction::decodePage, "decode page"},
    {FileAction::encodePage, "encode page"},
};
// rowOf() uses the action's value as an index without looking at the row, so a missing or swapped
// row would log the wrong name; here it stops the build.
static_assert(wordsEveryAction(kActionNames));

// describe() asks only for real faults, so the empty string is just the answer for none or a value
// outside the enum.
const char* faultName(TextFault fault) {
    switch (fault) {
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
    std::string line = rowOf(kActionNames, action).name;
    // Only a rename fills in the source path; the other actions go straight to the path itself.
    if (!detail.from.empty()) {
        line += " \"" + detail.from.string() + "\" to";
    }
    line += " \"" + path.string() + "\": " + code.message();
    // Binary data is worded in one of two ways: with a format of "gzip" the line ends in "(gzip)",
    // and with a null format and position 17 it ends in "(byte 17)".
    if (code == PageErrc::endMarkInside ||
        (code == PageErrc::notText && detail.format == nullptr)) {
        line += " (byte " + std::to_string(detail.bytePosition) + ")";
    }
    if (code == PageErrc::notText && detail.format != nullptr) {
        line += " (" + std::string(detail.format) + ")";
    }
    // Tests the fault rather than the code, so an invalidText error whose detail names no fault
    // gets no position in its line.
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
        // An error_code can hold any integer, so a value outside the enum must still get a
        // message; it falls through to the last return.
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
        case PageErrc::backupSelected:
            return "a backup, not a page";
        case PageErrc::backupNotOurs:
            return "backup not made by Quillbrook";
        case PageErrc::backupCannotBeTold:
            return "backup on a file system without marks: not known to be Quillbrook's";
        case PageErrc::pageWriteProtected:
            return "page is write-protected";
        case PageErrc::ownerNotKept:
            return "the page's owner and group cannot be kept";
        case PageErrc::notText:
            return "binary data, not a text page";
        }
        return "unknown page error";
    }
};

} // namespace

// The base class is initialised before the members, so describe() reads path and detail while they
// are still whole; the moves come after it.
FileError::FileError(FileAction action, std::filesystem::path path, std::error_code code,
                     FileErrorDetail detail)
    : std::runtime_error(describe(action, path, code, detail)), action_(action),
      path_(std::move(path)), code_(code), detail_(std::move(detail)) {}

// errno is read here, not at the failure, so nothing that may change it can come between the
// failed call and this one.
FileError FileError::fromErrno(FileAction action, const std::filesystem::path& path,
                               FileErrorDetail detail) {
    return FileError(action, path, std::error_code(errno, std::system_category()),
                     std::move(detail));
}

// Categories are compared by address, so every PageErrc code must refer to this one object. As a
// local static it is built on first use, which also serves callers that run during static
// initialisation.
const std::error_category& pageErrorCategory() noexcept {
    static const PageErrorCategory category;
    return category;
}

// With is_error_code_enum specialised in the header, this lets a PageErrc be passed or compared
// where an error_code is expected. The enum starts at 1 because an error_code of 0 means no error.
std::error_code make_error_code(PageErrc e) noexcept {
    return {static_cast<int>(e), pageErrorCategory()};
}

// fromErrno() uses the system category, while codes made from std::errc carry the generic one;
// both hold errno numbers here.
bool isSystemError(const std::error_code& code) noexcept {
    return code.category() == std::system_category() || code.category() == std::generic_category();
}

} // namespace qb
