#pragma once

#include "pageio/wide_encoding.h"

#include <ctime>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace qb {

class TextReader;

// The checks a page passes before a command rewrites it in place.

// The file a command rewrites for an entry the user selected.
struct PageTarget {
    // The entry itself, or for a symbolic link the page it resolves to (links followed to the
    // end), whose folder then takes the temporary file, the backup and the swap.
    std::filesystem::path path;
    struct stat status {}; // the status of `path`, taken before the page is read
};

// Looks at the selected entry without following a link; a link must lead to a regular file
// (a dangling link, a loop of links or a link to a folder or device is a FileError, and nothing
// is touched). An entry that cannot be looked at is a FileError. An entry that is not a link is
// returned as it is: the caller decides about folders and calls requireRegularFile.
PageTarget resolvePage(const std::filesystem::path& selected);

// Whether the entry `selected` names is a backup: its name ends in "~" (pageio/page_replace.h).
bool isBackupName(const std::filesystem::path& selected);

// A backup keeps a page's old text, the one way back to it: a page command never rewrites one
// (the old text would move on to name + "~~" and the backup's would be lost). A backup selected
// as a page is a FileError (PageErrc::backupSelected), and nothing is touched.
void requireNotBackup(const std::filesystem::path& selected);

// Only regular files are rewritten: a device, a pipe or a socket named as a page is refused.
void requireRegularFile(const std::filesystem::path& page, const struct stat& status);

// The encoding the page is written in, by its byte-order mark: a UTF-16 or UTF-32 page is read
// as UTF-8 (TextReader::decodeAs) and its new text written back in its own encoding
// (ByteWriter::encodeAs), so the byte-wise rules never see two- or four-byte characters. `in`
// must be open on the page and not yet read from.
WideEncoding pageEncoding(const std::filesystem::path& page, const TextReader& in);
// The same for a page read from a stream, which cannot be read twice (standard input): its
// first bytes are looked at through `in` (TextReader::lookAhead), which still reads them first.
// The stream must hold text, as requireText says.
WideEncoding streamEncoding(TextReader& in);

// Only text is rewritten: a file whose first bytes, `head` (kTextSniffLength of them, or the
// whole file when it is shorter), show binary data (pageio/text_sniff.h: a compressed, archive,
// image or PDF signature, or a binary data byte) is a FileError (FileAction::read,
// PageErrc::notText), and nothing is touched. A page that starts with a UTF-16 or UTF-32
// byte-order mark is text by its mark.
void requireText(const std::filesystem::path& page, std::string_view head);
// pageEncoding, for a page that must hold text (requireText).
WideEncoding textPageEncoding(const std::filesystem::path& page, const TextReader& in);

// What tells whether a page has changed since it was looked at: the same file (device, inode)
// with the same size and modification time (to the nanosecond).
struct PageState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const PageState&) const = default;
};

PageState pageStateOf(const struct stat& status) noexcept;

} // namespace qb
