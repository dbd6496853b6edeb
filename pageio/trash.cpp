#include "pageio/trash.h"

#include "fileops/file_ops.h"
#include "pageio/byte_writer.h"
#include "pageio/file_error.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kOwnerOnly = 0700;

std::optional<dev_t> deviceOf(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_dev;
}

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; empty without a home.
fs::path homeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/') {
        return fs::path(data) / "Trash";
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && *home == '/' ? fs::path(home) / ".local/share/Trash" : fs::path();
}

// The device the home trash lies on: its own, or that of the nearest folder above it that
// exists (where it would be made).
std::optional<dev_t> homeTrashDevice(const fs::path& trash) {
    for (fs::path path = trash; !path.empty(); path = path.parent_path()) {
        if (const std::optional<dev_t> device = deviceOf(path)) {
            return device;
        }
        if (path == path.root_path()) {
            break;
        }
    }
    return std::nullopt;
}

// The top folder of the disk `folder` lies on: the last folder above it on the same device.
fs::path diskTop(const fs::path& folder, dev_t device) {
    fs::path top = folder;
    while (top != top.root_path()) {
        const std::optional<dev_t> above = deviceOf(top.parent_path());
        if (!above || *above != device) {
            break;
        }
        top = top.parent_path();
    }
    return top;
}

// The trash of the disk whose top is `top`: the administrator's sticky ".Trash" (a folder, not a
// link) with a folder of the user's own in it, else the user's ".Trash-UID".
fs::path diskTrash(const fs::path& top) {
    const std::string uid = std::to_string(::getuid());
    struct stat shared {};
    if (::lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        return top / ".Trash" / uid;
    }
    return top / (".Trash-" + uid);
}

// Makes `folder` owner only when it is missing; the folders above it must exist unless
// `withParents`.
void makeFolder(const fs::path& folder, bool withParents, const fs::path& file) {
    if (withParents && folder.has_parent_path()) {
        std::error_code error;
        fs::create_directories(folder.parent_path(), error);
    }
    if (::mkdir(folder.c_str(), kOwnerOnly) != 0 && errno != EEXIST) {
        throw FileError::fromErrno(FileAction::remove, file);
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw FileError(FileAction::remove, file, std::make_error_code(std::errc::not_a_directory));
    }
}

// The trash for `file`, with its "files" and "info" folders made.
fs::path trashFor(const fs::path& file, dev_t device) {
    const fs::path home = homeTrash();
    const std::optional<dev_t> homeDevice = home.empty() ? std::nullopt : homeTrashDevice(home);
    const bool inHome = homeDevice && *homeDevice == device;
    const fs::path trash = inHome ? home : diskTrash(diskTop(file.parent_path(), device));
    makeFolder(trash, inHome, file);
    makeFolder(trash / "files", false, file);
    makeFolder(trash / "info", false, file);
    return trash;
}

// A path as a URI writes it: every byte but the unreserved characters and "/" as %XX.
std::string percentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
            c == '/') {
            encoded.push_back(c);
        } else {
            encoded += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return encoded;
}

std::string trashInfo(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(file.native()) + "\nDeletionDate=" + date + "\n";
}

// Takes a name in the trash by creating its information file, which no other deletion can
// take from then on, and gives the name; the file's name, or with ".2", ".3"... after it.
std::string takeTrashName(const fs::path& trash, const fs::path& file, ByteWriter& info) {
    const std::string name = file.filename().native();
    for (unsigned number = 1;; ++number) {
        const std::string taken = number == 1 ? name : name + "." + std::to_string(number);
        std::error_code error;
        if (fs::exists(fs::symlink_status(trash / "files" / taken, error))) {
            continue;
        }
        if (info.tryCreateExclusive(trash / "info" / (taken + ".trashinfo"), 0600)) {
            return taken;
        }
    }
}

} // namespace

fs::path moveToTrash(const fs::path& file) {
    const fs::path absolute = fs::absolute(file).lexically_normal();
    const std::optional<dev_t> device = deviceOf(absolute);
    if (!device) {
        throw FileError::fromErrno(FileAction::remove, file);
    }
    const fs::path trash = trashFor(absolute, *device);
    ByteWriter info(1024);
    const std::string name = takeTrashName(trash, absolute, info);
    const fs::path infoFile = trash / "info" / (name + ".trashinfo");
    const fs::path trashed = trash / "files" / name;
    try {
        info.writeBytes(trashInfo(absolute));
        info.sync();
        info.close();
        if (fileops::rename(absolute.c_str(), trashed.c_str()) != 0) {
            throw FileError::fromErrno(FileAction::remove, file);
        }
    } catch (...) {
        info.abandon();
        ::unlink(infoFile.c_str());
        throw;
    }
    return trashed;
}

} // namespace qb
