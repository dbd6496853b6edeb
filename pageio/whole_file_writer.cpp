#include "pageio/whole_file_writer.h"

#include "fileops/file_ops.h"
#include "pageio/file_error.h"
#include "pageio/page_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;

// The file a path names: the path itself, or where its links lead when they lead somewhere.
fs::path fileNamed(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        const fs::path target = fs::canonical(path, error);
        if (!error) {
            return target;
        }
    }
    return path;
}

// Whether the name holds something other than a regular file, which is written in place.
bool isSpecialFile(const fs::path& file) {
    struct stat status {};
    return fileops::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

void flushFolder(const fs::path& folder) {
    flushFolders(FoldersByDevice{{dev_t{}, {folder}}});
}

} // namespace

WholeFileWriter::WholeFileWriter(std::size_t bufferSize) : out_(bufferSize) {}

WholeFileWriter::~WholeFileWriter() {
    abandon();
}

void WholeFileWriter::create(const fs::path& path) {
    abandon();
    file_ = fileNamed(path);
    if (isSpecialFile(file_)) {
        out_.create(file_);
        return;
    }
    const fs::path scratch = intermediatePathFor(file_, folderOf(file_));
    if (!out_.tryCreateExclusive(scratch, kNewFileMode)) {
        // A left-over of a run of a process that had this one's number.
        fileops::unlink(scratch.c_str());
        out_.createExclusive(scratch, kNewFileMode);
    }
    scratch_ = scratch;
}

void WholeFileWriter::finish() {
    if (scratch_.empty()) {
        out_.close();
        return;
    }
    try {
        out_.sync();
        out_.close();
        if (fileops::rename(scratch_.c_str(), file_.c_str()) != 0) {
            throw FileError::fromErrno(FileAction::rename, file_,
                                       FileErrorDetail::renamedFrom(scratch_));
        }
        scratch_.clear();
        flushFolder(folderOf(file_));
    } catch (...) {
        abandon();
        throw;
    }
}

void WholeFileWriter::abandon() noexcept {
    out_.abandon();
    if (!scratch_.empty()) {
        fileops::unlink(scratch_.c_str());
        scratch_.clear();
    }
}

} // namespace qb
