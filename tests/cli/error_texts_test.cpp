// The command line's English wording of the core's errors: one case per kind, exactly.
#include "adremover/ad_removal.h"
#include "cli/error_texts.h"
#include "pageio/file_error.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>

namespace qb::cli {
namespace {

// Builds errors by hand, turns each into the line a user would read and compares it to the last
// character. No file is touched, so the paths need not exist. The table pairs every error with its
// line; the first test takes each through errorText and then pageLine, and the second covers
// failures that belong to no page. Where an error carries a system code, the end of the line is
// the platform's own message for it, such as "Permission denied" for EACCES, so those expectations
// depend on the C library and an English locale.
std::error_code systemError(int errorNumber) {
    return {errorNumber, std::system_category()};
}

// Fixes the action and the page, so the cases of undecodable text differ just in encoding, byte
// position and fault. Text that cannot be encoded is a different action and is built in full in
// the table.
FileError decoding(WideEncoding encoding, std::uint64_t position, TextFault fault) {
    return FileError(FileAction::decodePage, "/pages/a.htm", PageErrc::invalidText,
                     FileErrorDetail::badText(encoding, position, fault));
}

struct Case {
    const char* kind;
    // An exception pointer keeps the thrown type, so FileError, MissingMarker and a plain
    // runtime_error fit in one table and errorText can still tell them apart.
    std::exception_ptr error;
    const char* line; // the line about /pages/a.htm, exactly
};

// A new kind of error, or a changed wording, needs its row here. The same code can be worded
// differently under different actions: notRegularFile reads "cannot open: not a regular file" for
// open, but "the link does not lead to a page: not a regular file" for followLink.
std::vector<Case> cases() {
    const std::filesystem::path page = "/pages/a.htm";
    // Takes the error by value in its concrete type, because make_exception_ptr stores the static
    // type it is given; an error passed as its base class would be cut down to that base.
    const auto file = [](auto error) { return std::make_exception_ptr(error); };
    // A failure on the page itself does not repeat the path: open gives "cannot open: ...". A
    // failure on another file quotes it after the action, as in cannot write "/pages/QB!__a.htm";
    // rename quotes both names. Byte positions appear unchanged, so 1234 reads "byte 1234", and
    // for encodePage they count in the new text, not in the file. For notText, a format name gives
    // "starts as xz data", while a null name gives the position instead. Markers are passed
    // without angle brackets, which the line adds, and the flag chooses between the start and end
    // wording.
    return {
        {"open", file(FileError(FileAction::open, page, systemError(EACCES))),
         "/pages/a.htm: cannot open: Permission denied"},
        {"not a regular file", file(FileError(FileAction::open, page, PageErrc::notRegularFile)),
         "/pages/a.htm: cannot open: not a regular file"},
        {"read", file(FileError(FileAction::read, page, systemError(EIO))),
         "/pages/a.htm: cannot read: Input/output error"},
        {"write", file(FileError(FileAction::write, "/pages/QB!__a.htm", systemError(ENOSPC))),
         "/pages/a.htm: cannot write \"/pages/QB!__a.htm\": No space left on device"},
        {"create", file(FileError(FileAction::create, "/pages/QB!__a.htm", systemError(EROFS))),
         "/pages/a.htm: cannot create \"/pages/QB!__a.htm\": Read-only file system"},
        {"close", file(FileError(FileAction::close, "/pages/QB!__a.htm", systemError(EDQUOT))),
         "/pages/a.htm: cannot close \"/pages/QB!__a.htm\": Disk quota exceeded"},
        {"remove", file(FileError(FileAction::remove, "/pages/QB!__a.htm", systemError(EPERM))),
         "/pages/a.htm: cannot remove \"/pages/QB!__a.htm\": Operation not permitted"},
        {"flush", file(FileError(FileAction::flush, "/pages/QB!__a.htm", systemError(EIO))),
         "/pages/a.htm: cannot flush to the disk \"/pages/QB!__a.htm\": Input/output error"},
        {"flush folder", file(FileError(FileAction::flushFolder, "/pages", systemError(EIO))),
         "/pages/a.htm: cannot flush the folder to the disk \"/pages\": Input/output error"},
        {"rename",
         file(FileError(FileAction::rename, page, systemError(EACCES),
                        FileErrorDetail::renamedFrom("/pages/QB!__a.htm"))),
         "/pages/a.htm: cannot rename \"/pages/QB!__a.htm\" to \"/pages/a.htm\": Permission "
         "denied"},
        {"back up", file(FileError(FileAction::backUp, "/pages/QB!__a.htm~", systemError(EMFILE))),
         "/pages/a.htm: cannot keep the backup \"/pages/QB!__a.htm~\": Too many open files"},
        {"old text left aside",
         file(FileError(FileAction::putBackOldText, "/pages/QB!__a.htm~", systemError(EBUSY))),
         "/pages/a.htm: replaced, but its previous text was left in \"/pages/QB!__a.htm~\": "
         "Device or resource busy"},
        {"changed while cleaned",
         file(FileError(FileAction::replacePage, page, PageErrc::changedWhileCleaned)),
         "/pages/a.htm: not replaced: another program changed the page while it was cleaned; it "
         "is left as that program wrote it, clean it again"},
        {"backup name taken",
         file(FileError(FileAction::replacePage, "/pages/a.htm~", PageErrc::backupNameTaken)),
         "/pages/a.htm: not replaced \"/pages/a.htm~\": the backup's name (the page's name + "
         "\"~\") is taken by a folder, a link or a device; the page is left as it was"},
        {"text after an end mark",
         file(FileError(FileAction::read, page, PageErrc::endMarkInside,
                        FileErrorDetail::at(WideEncoding::none, 1234))),
         "/pages/a.htm: not a text page: byte 1234 is an end-of-file mark (byte 26) before the "
         "page's end, so the file is binary or damaged; the page is left as it was"},
        {"binary data",
         file(FileError(FileAction::read, page, PageErrc::notText,
                        FileErrorDetail::notText(nullptr, 17))),
         "/pages/a.htm: not a text page: byte 17 is binary data, which no text holds; the file is "
         "left as it was"},
        {"a compressed file",
         file(FileError(FileAction::read, page, PageErrc::notText,
                        FileErrorDetail::notText("xz", 0))),
         "/pages/a.htm: not a text page: it starts as xz data; the file is left as it was"},
        {"restore: no backup", file(FileError(FileAction::restorePage, page, PageErrc::noBackup)),
         "/pages/a.htm: not restored: there is no backup (the page's name + \"~\" or + \".~N~\")"},
        {"restore: a folder",
         file(FileError(FileAction::restorePage, page,
                        std::make_error_code(std::errc::is_a_directory))),
         "/pages/a.htm: not restored: Is a directory"},
        {"link to nothing", file(FileError(FileAction::followLink, page, systemError(ENOENT))),
         "/pages/a.htm: the link leads to no existing file: No such file or directory"},
        {"link to a folder",
         file(FileError(FileAction::followLink, page, PageErrc::notRegularFile)),
         "/pages/a.htm: the link does not lead to a page: not a regular file"},
        {"shorter than its mark",
         file(decoding(WideEncoding::utf32le, 2, TextFault::shorterThanMark)),
         "/pages/a.htm: invalid UTF-32LE at byte 2: the page is shorter than its byte-order "
         "mark; the page is left as it was"},
        {"last character cut",
         file(decoding(WideEncoding::utf16be, 5, TextFault::lastCharacterCut)),
         "/pages/a.htm: invalid UTF-16BE at byte 5: the last character is cut short; the page is "
         "left as it was"},
        {"only the mark", file(decoding(WideEncoding::utf16le, 2, TextFault::onlyMark)),
         "/pages/a.htm: invalid UTF-16LE at byte 2: the page holds nothing but its byte-order "
         "mark; the page is left as it was"},
        {"past U+10FFFF", file(decoding(WideEncoding::utf32be, 8, TextFault::pastLastCodePoint)),
         "/pages/a.htm: invalid UTF-32BE at byte 8: a value past U+10FFFF; the page is left as "
         "it was"},
        {"surrogate value", file(decoding(WideEncoding::utf32le, 4, TextFault::surrogateValue)),
         "/pages/a.htm: invalid UTF-32LE at byte 4: a value among the surrogates; the page is "
         "left as it was"},
        {"low surrogate alone",
         file(decoding(WideEncoding::utf16le, 4, TextFault::lowSurrogateAlone)),
         "/pages/a.htm: invalid UTF-16LE at byte 4: low surrogate without a high one; the page "
         "is left as it was"},
        {"high surrogate alone",
         file(decoding(WideEncoding::utf16be, 6, TextFault::highSurrogateAlone)),
         "/pages/a.htm: invalid UTF-16BE at byte 6: high surrogate without a low one; the page "
         "is left as it was"},
        {"new text not UTF-8",
         file(FileError(
             FileAction::encodePage, page, PageErrc::invalidText,
             FileErrorDetail::badText(WideEncoding::utf16le, 7, TextFault::newTextNotUtf8))),
         "/pages/a.htm: not cleaned: the new text is not UTF-8 at byte 7 of the text, so it "
         "cannot be written in UTF-16LE; the page is left as it was"},
        {"start marker missing", file(MissingMarker(true, "!-- ADV BEGIN --")),
         "/pages/a.htm: no start of the block: \"<!-- ADV BEGIN -->\" is not in the page; the "
         "page is left as it was"},
        {"end marker missing", file(MissingMarker(false, "!-- ADV END --")),
         "/pages/a.htm: no end of the block: \"<!-- ADV END -->\" is not in the page after the "
         "start; the page is left as it was"},
        {"another error", file(std::runtime_error("thread creation failed")),
         "/pages/a.htm: thread creation failed"},
    };
}

TEST(ErrorTexts, EachKindOfFailureIsWordedInEnglishAfterThePagesPath) {
    for (const Case& c : cases()) {
        // Names the failing row, since every row is compared by the same statement.
        SCOPED_TRACE(c.kind);
        // Both calls get the path that the table's errors use for the page; with another path the
        // page's own failures would no longer match their lines.
        EXPECT_EQ(pageLine("/pages/a.htm", errorText(c.error, "/pages/a.htm")), c.line);
    }
}

// A failure of the whole run starts with the file concerned.
TEST(ErrorTexts, ARunFailureStartsWithItsFile) {
    // With no page to lead the line, the error's own file takes that place. The same create action
    // in the table above follows the page's path and quotes the file after the verb.
    EXPECT_EQ(runFailureLine(FileError(FileAction::create, "/pages/r.txt", systemError(EACCES))),
              "/pages/r.txt: cannot create: Permission denied");
    // An error that carries no file starts with the program's name instead, so the line still says
    // where it comes from.
    EXPECT_EQ(runFailureLine(std::runtime_error("out of memory")), "quillbrook-cli: out of memory");
}

} // namespace
} // namespace qb::cli
