#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qb {
class ByteWriter;
}

namespace qb::cli {

// How a page's new text, held in a scratch file, compares with the page.
struct PageComparison {
    std::uint64_t bytesBefore = 0; // the page's size
    std::uint64_t bytesAfter = 0;  // the new text's size
    bool changed = false;
};

// A file without a name in the system's temporary folder ($TMPDIR), for a page's new text that
// is looked at and thrown away, or handed on only once it is complete. Having no name, it changes
// no folder and is gone with its descriptor whatever happens; used page after page, it is emptied
// before each.
class ScratchFile {
  public:
    // Throws std::system_error when no such file can be made.
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    int descriptor() const noexcept { return fd_; }
    // What stands for the file in messages.
    const std::filesystem::path& name() const noexcept { return name_; }
    // Empties the file; the next write goes to its start.
    void clear();
    // Compares what the file holds with the bytes of `page`, a piece at a time, so that memory
    // stays flat however large the page (qb::sameBytes). Throws std::system_error when either
    // cannot be looked at, a FileError when either cannot be read.
    PageComparison compareWith(const std::filesystem::path& page);
    // Writes what the file holds to `out`, a piece at a time. Throws std::system_error when the
    // file cannot be read.
    void copyTo(ByteWriter& out);

  private:
    int fd_ = -1;
    std::filesystem::path name_;
};

} // namespace qb::cli
