#pragma once

#include "pageio/byte_writer.h"

#include <cstddef>
#include <filesystem>

namespace qb {

// A file the program writes whole, such as a report, that replaces an earlier one only once it
// is complete: its text goes to a scratch file beside it ("QB!__" + the process number + "_" +
// its name, which a later run's sweep removes if this one is killed), which is flushed to the
// disk and renamed over the file; until then the name holds the earlier file, whole. A link is
// followed, and the file it leads to replaced. A name that is not a regular file (a device or a
// pipe, such as /dev/stdout) is written as it is, since there is nothing there to lose.
class WholeFileWriter {
  public:
    explicit WholeFileWriter(std::size_t bufferSize = 4096);
    // A file not finished is given up, as abandon() does.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Starts the new text of `path` (mode 0666 less the creation mask, as a new file gets).
    void create(const std::filesystem::path& path);
    // Where the text is written.
    ByteWriter& out() noexcept { return out_; }
    bool isOpen() const noexcept { return out_.isOpen(); }
    // The text is complete: it is flushed to the disk and takes the file's name in one rename,
    // and the folder is flushed. On failure the earlier file stays as it was and the scratch
    // file is removed; the FileError says what failed.
    void finish();
    // Gives the new text up: the scratch file is removed and the earlier file stays.
    void abandon() noexcept;

  private:
    ByteWriter out_;
    std::filesystem::path file_;    // the file replaced: the path given, or what its link names
    std::filesystem::path scratch_; // empty while nothing is open, or for a file written in place
};

} // namespace qb
