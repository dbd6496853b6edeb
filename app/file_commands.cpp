#include "app/file_commands.h"

#include "pageio/file_error.h"
#include "pageio/page_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace qb::app {

namespace fs = std::filesystem;

namespace {

QString toQString(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Taking an entry out of a folder, to the trash or anywhere, needs the folder to be written.
void requireWritableFolder(const fs::path& page) {
    const fs::path folder = page.parent_path().empty() ? fs::path(".") : page.parent_path();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        throw qb::FileError::fromErrno(qb::FileAction::remove, page);
    }
}

// Makes the home trash ($XDG_DATA_HOME/Trash, owner only) unless it is there. A file on a disk
// without a trash of its own goes there, and when it cannot be made QFile::moveToTrash (Qt 6.4)
// takes the empty name it is left with for the current folder, which the program keeps equal
// to the listed one: the page would move into a "files" folder beside it. So no page goes to
// Qt without the home trash in place.
void makeHomeTrash(const fs::path& page) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString trash = data + QStringLiteral("/Trash");
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo(trash).isDir() &&
        (data.isEmpty() || !QDir().mkpath(data) || !QDir().mkdir(trash, owner))) {
        throw NotMovedToTrash(page, QFile::encodeName(trash).toStdString());
    }
}

} // namespace

NotMovedToTrash::NotMovedToTrash(const fs::path& file, fs::path trash)
    : std::runtime_error("not moved to the trash: " + file.string()), file_(file),
      trash_(std::move(trash)) {}

void deleteFile(const fs::path& page) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(page, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw qb::FileError(qb::FileAction::remove, page, error);
    }
    if (!fs::exists(status) || fs::is_directory(page, error)) {
        return;
    }
    requireWritableFolder(page);
    makeHomeTrash(page);
    if (!QFile::moveToTrash(toQString(page))) {
        throw NotMovedToTrash(page, {});
    }
}

namespace {

// The name "~" gives an entry: its page's name for a numbered backup ("a.htm.~2~"), else the
// name with every "~" taken out.
std::string nameWithoutTildes(const std::string& name) {
    if (const std::uint64_t number = backupNumberOf(name, pageNameOfBackup(name)); number != 0) {
        return pageNameOfBackup(name);
    }
    std::string bare = name;
    std::erase(bare, '~');
    return bare;
}

// A file whose name ends in "~" is put back as its page only when Quillbrook made it: another
// program's "~" file is not known to hold the page's text.
void requireOwnBackupNamed(const fs::path& page, const fs::path& target) {
    std::error_code error;
    // A name that is not there is left to the rename to report.
    if (!page.filename().native().ends_with('~') ||
        !fs::is_regular_file(fs::symlink_status(page, error))) {
        return;
    }
    switch (qb::backupMarkOf(page)) {
    case qb::BackupMark::ours:
        return;
    case qb::BackupMark::notOurs:
        throw qb::FileError(qb::FileAction::rename, target, qb::PageErrc::backupNotOurs,
                            qb::FileErrorDetail::renamedFrom(page));
    case qb::BackupMark::cannotTell:
        throw qb::FileError(qb::FileAction::rename, target, qb::PageErrc::backupCannotBeTold,
                            qb::FileErrorDetail::renamedFrom(page));
    }
}

} // namespace

void removeTildes(const fs::path& page) {
    const std::string name = nameWithoutTildes(page.filename().native());
    std::error_code error;
    if (name.empty() || name == page.filename().native() || fs::is_directory(page, error)) {
        return;
    }
    const fs::path target = page.parent_path() / name;
    requireOwnBackupNamed(page, target);
    // The name of a page that is there is never taken over: the rename does not replace.
    if (::renameat2(AT_FDCWD, page.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        throw qb::FileError::fromErrno(qb::FileAction::rename, target,
                                       qb::FileErrorDetail::renamedFrom(page));
    }
    // A page again, no longer a backup.
    qb::unmarkBackup(target);
}

} // namespace qb::app
