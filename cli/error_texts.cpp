/*
 * Words errors as English phrases for the command line. An exception pointer is rethrown to find
 * its type; a file error then goes to fileErrorText, which looks up the failed action in
 * kActionFailures. A row either supplies the opening words, which failure() completes with a file
 * name and a reason, or names a function that words the whole message. Some error codes override
 * the action's wording, so failure() tests them before it builds anything. Nothing here prints or
 * keeps state: callers get text without a line break at its end.
 */
#include "cli/error_texts.h"

#include "adremover/ad_removal.h"
#include "pageio/file_error.h"

namespace qb::cli {

namespace {

// Built by appending: GCC at -O3 takes a string literal put in front of a temporary for an
// overlapping copy (a false -Wrestrict).
std::string quoted(const std::filesystem::path& path) {
    // Parentheses matter here: they ask for one copy of the quote character, while braces would
    // make a list of two characters, byte 1 and the quote.
    std::string text(1, '"');
    // The path's bytes go in as they are: a quote or a line break inside a name is not escaped.
    text += path.native();
    text += '"';
    return text;
}

// The program's own reasons (the codes of pageErrorCategory()).
std::string pageReason(PageErrc code) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // code without words. The return after the switch serves a number that matches no enumerator.
    switch (code) {
    case PageErrc::notRegularFile:
        return "not a regular file";
    case PageErrc::invalidText:
        return "the text breaks the page's encoding; the page is left as it was";
    case PageErrc::changedWhileCleaned:
        return "another program changed the page while it was cleaned; it is left as that "
               "program wrote it, clean it again";
    case PageErrc::backupNameTaken:
        return "the backup's name (the page's name + \"~\") is taken by a folder, a link or a "
               "device; the page is left as it was";
    case PageErrc::noBackup:
        return "there is no backup (the page's name + \"~\" or + \".~N~\")";
    case PageErrc::endMarkInside:
        return "an end-of-file mark (byte 26) before the page's end";
    case PageErrc::backupSelected:
        return "a backup (its name ends in \"~\"), not a page";
    case PageErrc::backupNotOurs:
        // This text and the next one must read on after "is", because foreignBackup puts them into
        // the middle of its sentence.
        return "not made by Quillbrook (it carries no mark of Quillbrook's: an editor's backup, "
               "or one an earlier version made)";
    case PageErrc::backupCannotBeTold:
        return "on a file system that keeps no extended attributes, so whether Quillbrook made "
               "it cannot be told";
    case PageErrc::pageWriteProtected:
        return "the page is write-protected (its owner may not write it, or you may not); it is "
               "left as it is: make it writable (chmod u+w) to change it";
    case PageErrc::ownerNotKept:
        return "the page belongs to another user or to a group you are not in, and its new "
               "version could not keep that owner and group; the page is left as it was: "
               "change it as its owner or as root";
    case PageErrc::notText:
        return "binary data, not a text page";
    }
    return "unknown error";
}

// The number of an error code means something only within its category, so the category is
// compared before the cast to PageErrc. Any other code, such as one from the operating system,
// gives its own message, for example "Permission denied".
std::string reason(const std::error_code& code) {
    if (code.category() == pageErrorCategory()) {
        return pageReason(static_cast<PageErrc>(code.value()));
    }
    return code.message();
}

// The two values at the end have no words of their own. A new text that is not UTF-8 is worded by
// textFaultText itself, which returns before it asks for a fault when the action is encodePage.
std::string textFault(TextFault fault) {
    switch (fault) {
    case TextFault::shorterThanMark:
        return "the page is shorter than its byte-order mark";
    case TextFault::lastCharacterCut:
        return "the last character is cut short";
    case TextFault::onlyMark:
        return "the page holds nothing but its byte-order mark";
    case TextFault::pastLastCodePoint:
        return "a value past U+10FFFF";
    case TextFault::surrogateValue:
        return "a value among the surrogates";
    case TextFault::lowSurrogateAlone:
        return "low surrogate without a high one";
    case TextFault::highSurrogateAlone:
        return "high surrogate without a low one";
    case TextFault::none:
    case TextFault::newTextNotUtf8:
        break;
    }
    return "invalid text";
}

// A file that is not text: "not a text page: it starts as gzip data; ...".
std::string notTextFailure(const FileErrorDetail& detail) {
    // A null format means that no known kind of data was named, and then the byte's position is
    // the evidence: position 17 gives "byte 17 is binary data, which no text holds". The null test
    // must come first, since a string cannot be built from a null pointer.
    const std::string sign = detail.format != nullptr
                                 ? "it starts as " + std::string(detail.format) + " data"
                                 : "byte " + std::to_string(detail.bytePosition) +
                                       " is binary data, which no text holds";
    return "not a text page: " + sign + "; the file is left as it was";
}

// A "~" file that is not known to be Quillbrook's backup, named with why and the way out.
std::string foreignBackup(const FileError& error) {
    // The opening is shared and the action picks the ending: a restore explains why the file is
    // not put back, anything else why it is not overwritten with a new backup.
    std::string text = "left as it was: " + quoted(error.path()) + " is " + reason(error.code());
    if (error.action() == FileAction::restorePage) {
        return text + ", so it is not put back; if it holds the text you want, rename it over "
                      "the page yourself (mv)";
    }
    return text + ", so it does not keep the page's text and is left untouched; move it away, "
                  "or keep the page's text as PAGE.~N~ with --backup numbered";
}

// What failed and why: "cannot open: Permission denied", naming the file concerned when it is
// not the page; a rename and putting back the old text always name it. A page with an
// end-of-file mark inside, a file that is not text and a backup named as a page are worded on
// their own, whatever was being done.
std::string failure(std::string what, const FileError& error, const std::filesystem::path& page) {
    // These codes are tested before the action's words are used, and each returns a full sentence,
    // so `what` is dropped for them. A new code that needs its own sentence belongs above the line
    // that appends the path.
    if (error.code() == PageErrc::notText) {
        return notTextFailure(error.detail());
    }
    if (error.code() == PageErrc::endMarkInside) {
        return "not a text page: byte " + std::to_string(error.detail().bytePosition) +
               " is an end-of-file mark (byte 26) before the page's end, so the file is binary "
               "or damaged; the page is left as it was";
    }
    if (error.code() == PageErrc::backupSelected) {
        return "left as it is: a backup (its name ends in \"~\") keeps a page's old text and is "
               "never rewritten; name the page itself, or put the old text back with restore";
    }
    if (error.code() == PageErrc::backupNotOurs || error.code() == PageErrc::backupCannotBeTold) {
        return foreignBackup(error);
    }
    // The words for a rename end in "to" and those for putting back the old text end in "in", so
    // both need the path even when it is the page's. Otherwise paths are compared by their
    // elements, not by the file they lead to: "./a.htm" and "a.htm" differ, and the file is then
    // named.
    if (error.action() == FileAction::rename || error.action() == FileAction::putBackOldText ||
        error.path() != page) {
        what += ' ';
        what += quoted(error.path());
    }
    return what + ": " + reason(error.code());
}

std::string renameFailure(const FileError& error, const std::filesystem::path& page) {
    // Two names are needed: `from` is the old one, and failure() adds the error's own path as the
    // target, giving: cannot rename "b.tmp" to "a.htm": Permission denied.
    return failure("cannot rename " + quoted(error.detail().from) + " to", error, page);
}

std::string linkFailure(const FileError& error, const std::filesystem::path& page) {
    // Only the code for something other than a regular file gets the first wording. Every other
    // code takes the second, and the reason that failure() adds tells them apart.
    return failure(error.code() == PageErrc::notRegularFile ? "the link does not lead to a page"
                                                            : "the link leads to no existing file",
                   error, page);
}

// A text that breaks its encoding: "invalid UTF-16LE at byte 4: low surrogate without a high
// one".
std::string textFaultText(const FileError& error, const std::filesystem::path& page) {
    const FileErrorDetail& detail = error.detail();
    // Empty when the fault is in the page itself, since the line about a page already starts with
    // its path.
    const std::string where = error.path() == page ? "" : " in " + quoted(error.path());
    const std::string encoding(nameOf(detail.encoding));
    const std::string position = std::to_string(detail.bytePosition);
    // When encoding, the position counts bytes of the new text, not of the page on the disk, and
    // the message says so. When decoding, the fault's description follows the position instead.
    if (error.action() == FileAction::encodePage) {
        return "not cleaned: the new text" + where + " is not UTF-8 at byte " + position +
               " of the text, so it cannot be written in " + encoding +
               "; the page is left as it was";
    }
    return "invalid " + encoding + where + " at byte " + position + ": " + textFault(detail.fault) +
           "; the page is left as it was";
}

// How each action's failure is worded: what failed ("cannot open"), followed by the file and the
// reason, or for an action worded after the error (the file renamed, the code, the text's fault)
// the function that words the whole failure.
struct ActionFailure {
    // The key that rowOf searches by.
    FileAction action;
    // Null in the rows that give `words`; the others must set it, because failure() builds a
    // string from it.
    const char* what;
    // The default lets a plain row stop after its text. When set, it takes precedence over `what`.
    std::string (*words)(const FileError& error, const std::filesystem::path& page) = nullptr;
};

constexpr ActionFailure kActionFailures[] = {
    {FileAction::open, "cannot open"},
    {FileAction::read, "cannot read"},
    {FileAction::write, "cannot write"},
    {FileAction::create, "cannot create"},
    {FileAction::close, "cannot close"},
    {FileAction::remove, "cannot remove"},
    {FileAction::flush, "cannot flush to the disk"},
    {FileAction::flushFolder, "cannot flush the folder to the disk"},
    {FileAction::rename, nullptr, renameFailure},
    {FileAction::backUp, "cannot keep the backup"},
    {FileAction::putBackOldText, "replaced, but its previous text was left in"},
    {FileAction::replacePage, "not replaced"},
    {FileAction::restorePage, "not restored"},
    {FileAction::followLink, nullptr, linkFailure},
    {FileAction::decodePage, nullptr, textFaultText},
    {FileAction::encodePage, nullptr, textFaultText},
};
// This is evaluated at compile time, so the table has to stay constexpr, and a table that
// wordsEveryAction turns down stops the build.
static_assert(wordsEveryAction(kActionFailures));

} // namespace

std::string fileErrorText(const FileError& error, const std::filesystem::path& page) {
    // The row decides the route: with a function the whole wording is left to it, without one
    // `what` opens the message. The null `what` of a function row is therefore never read.
    const ActionFailure& row = rowOf(kActionFailures, error.action());
    return row.words != nullptr ? row.words(error, page) : failure(row.what, error, page);
}

std::string errorText(const std::exception& error, const std::filesystem::path& page) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        return fileErrorText(*fileError, page);
    }
    // An end marker "x" that is not found gives: no end of the block: "<x>" is not in the page
    // after the start. The words "after the start" are left out when the start itself is missing.
    if (const auto* missing = dynamic_cast<const MissingMarker*>(&error)) {
        return std::string(missing->startMissing() ? "no start" : "no end") + " of the block: \"<" +
               missing->marker() + ">\" is not in the page" +
               (missing->startMissing() ? "" : " after the start") + "; the page is left as it was";
    }
    return error.what();
}

std::string errorText(const std::exception_ptr& error, const std::filesystem::path& page) {
    // Rethrowing a null pointer is undefined, so this test has to come before the try block.
    if (!error) {
        return "failed";
    }
    try {
        // An exception pointer does not show its type, so the error is thrown again and caught
        // here. Catching by reference keeps the full type, which the dynamic casts in the other
        // overload rely on.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e, page);
    } catch (...) {
        return "unknown error";
    }
}

std::string pageLine(const std::filesystem::path& page, std::string_view text) {
    return page.string() + ": " + std::string(text);
}

std::string runFailureLine(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        // The error's own path is passed as the page too, so the file that starts the line is not
        // named a second time, except by the wordings that always name it.
        return pageLine(fileError->path(), fileErrorText(*fileError, fileError->path()));
    }
    // With no file to name, the program's name starts the line.
    return "quillbrook-cli: " + std::string(error.what());
}

std::string_view noticeText(Notice notice) {
    // The silent notices are listed by name and not left to a default case, so that adding a
    // notice makes its author choose.
    switch (notice) {
    case Notice::connected:
        return "connected to the internet: links are checked";
    case Notice::notConnected:
        return "not connected to the internet: the links cannot be checked; leave out "
               "--check-links";
    case Notice::noFileSelected:
        return "no page named";
    case Notice::operationDone:
    case Notice::inputError:
    case Notice::adsRemoved:
        break;
    }
    // An empty view made this way has a null data pointer: test or print it as a view, not as a C
    // string.
    return {};
}

} // namespace qb::cli
