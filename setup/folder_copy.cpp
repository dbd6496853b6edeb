#include "setup/folder_copy.h"

#include "fileops/file_ops.h"
#include "setup/seams.h"
#include "toolkit/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStringList>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qb::setup {

// The context of this file's texts in the installer's translation.
struct FolderCopyTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::setup::FolderCopyTexts)
};

namespace {

constexpr int kProgressDelayMs = 1000;

const QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// One entry to copy, listed before copying starts so that nothing the copy creates is copied
// again (the destination may lie inside the source).
struct CopyItem {
    QFileInfo source;
    qsizetype parent; // the folder item it lies in; -1 for an entry of the source itself
    QString problem;  // why it cannot be copied; empty when it can
};

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool liesWithin(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(joined(folder, QString()));
}

QString folderProblem(const QFileInfo& entry, const QStringList& ancestors,
                      const QString& destination) {
    const QString canonical = entry.canonicalFilePath();
    if (liesWithin(destination, canonical))
        return FolderCopyTexts::tr("папка назначения находится внутри копируемой папки.");
    if (ancestors.contains(canonical))
        return FolderCopyTexts::tr("ссылка ведёт в папку, которая её содержит.");
    if (!entry.isReadable() || !entry.isExecutable())
        return FolderCopyTexts::tr("нет доступа к содержимому папки.");
    return {};
}

// Appends the entries below `folder` to `items`, each folder before what it holds.
// `ancestors` holds the real paths of `folder` and the folders it lies in.
void listEntries(const QString& folder, qsizetype parent, QStringList& ancestors,
                 const QString& destination, std::vector<CopyItem>& items) {
    const QFileInfoList entries = QDir(folder).entryInfoList(kAllEntries, QDir::Name);
    for (const QFileInfo& entry : entries) {
        CopyItem item{entry, parent, {}};
        if (entry.isDir())
            item.problem = folderProblem(entry, ancestors, destination);
        else if (entry.isSymLink() && !entry.exists())
            item.problem = FolderCopyTexts::tr("ссылка указывает на несуществующий файл.");
        else if (!entry.isFile())
            item.problem = FolderCopyTexts::tr("это не обычный файл.");
        items.push_back(item);
        if (entry.isDir() && item.problem.isEmpty()) {
            ancestors.push_back(entry.canonicalFilePath());
            listEntries(entry.filePath(), static_cast<qsizetype>(items.size()) - 1, ancestors,
                        destination, items);
            ancestors.pop_back();
        }
    }
}

// What was being done to `path` and why the system refused, read from errno at once.
QString systemReason(const char* action, const QString& path) {
    const QString reason = qb::toolkit::systemErrorText(errno);
    return FolderCopyTexts::tr("%1 %2: %3.")
        .arg(FolderCopyTexts::tr(action), QDir::toNativeSeparators(path), reason);
}

// Writes all `size` bytes; false with errno set when the system refuses.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = fileops::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Copies what is left to read from `in` to `out`; returns why it failed, or an empty text.
QString copyBytes(int in, int out, const QString& source, const QString& target) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = fileops::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemReason(
                QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось прочитать"), source);
        if (got == 0)
            return {};
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got)))
            return systemReason(
                QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось записать"), target);
    }
}

// Copies the regular file `source` to `target`, a name that must still be free, with the
// source's permissions, and waits until the copy is on the disk. Returns why it failed, or an
// empty text; a copy that failed is removed, so that every file in the destination is whole.
QString copyFile(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int in = fileops::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return systemReason(QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось открыть"),
                            source);
    struct stat status {};
    QString problem;
    int out = -1;
    if (::fstat(in, &status) != 0)
        problem = systemReason(
            QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось открыть"), source);
    if (problem.isEmpty()) {
        out = fileops::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
        if (out < 0)
            problem = systemReason(
                QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось создать"), target);
    }
    const bool created = out >= 0;
    if (problem.isEmpty())
        problem = copyBytes(in, out, source, target);
    if (problem.isEmpty() && fileops::fchmod(out, status.st_mode & 0777) != 0)
        problem = systemReason(
            QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось задать права"), target);
    if (problem.isEmpty() && fileops::fsync(out) != 0)
        problem = systemReason(
            QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось записать на диск"), target);
    if (created && fileops::close(out) != 0 && problem.isEmpty())
        problem = systemReason(
            QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts", "не удалось записать"), target);
    ::close(in);
    if (created && !problem.isEmpty())
        ::unlink(to.constData());
    return problem;
}

void reportFailure(QWidget* parent, const QString& path, const QString& reason) {
    showMessageBox(parent, MessageKind::Error,
                   FolderCopyTexts::tr("Не удалось скопировать %1:\n%2")
                       .arg(QDir::toNativeSeparators(path), reason));
}

// Copies one entry into `folder`; returns where it went, or an empty text after reporting why
// it could not be copied.
QString copyItem(QWidget* parent, const CopyItem& item, const QString& folder) {
    if (!item.problem.isEmpty()) {
        reportFailure(parent, item.source.filePath(), item.problem);
        return {};
    }
    const bool isFolder = item.source.isDir();
    const QString target = joined(folder, unusedName(folder, item.source.fileName(), isFolder));
    if (isFolder) {
        if (fileops::mkdir(QFile::encodeName(target).constData(), 0777) != 0) {
            reportFailure(parent, item.source.filePath(),
                          systemReason(QT_TRANSLATE_NOOP("qb::setup::FolderCopyTexts",
                                                         "не удалось создать папку"),
                                       target));
            return {};
        }
        return target;
    }
    const QString problem = copyFile(item.source.filePath(), target);
    if (!problem.isEmpty()) {
        reportFailure(parent, item.source.filePath(), problem);
        return {};
    }
    return target;
}

} // namespace

QString unusedName(const QString& folder, const QString& name, bool isFolder) {
    QString stem = name;
    QString extension;
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        stem = name.left(dot);
        extension = name.mid(dot);
    }
    QString candidate = name;
    for (int number = 2; isTaken(joined(folder, candidate)); ++number)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem, QString::number(number), extension);
    return candidate;
}

CopyResult copyFolderContents(QWidget* parent, const QString& source, const QString& destination) {
    if (!QDir().mkpath(destination)) {
        showMessageBox(parent, MessageKind::Error,
                       FolderCopyTexts::tr("Не удалось создать папку %1.")
                           .arg(QDir::toNativeSeparators(destination)));
        return CopyResult::notCreated;
    }
    std::vector<CopyItem> items;
    QStringList ancestors{QFileInfo(source).canonicalFilePath()};
    listEntries(source, -1, ancestors, QFileInfo(destination).canonicalFilePath(), items);

    const int count = static_cast<int>(items.size());
    QProgressDialog progress(QString(), FolderCopyTexts::tr("Отмена"), 0, count, parent);
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);

    // Where each item went; empty when it was not copied, and then neither is what it holds.
    std::vector<QString> targets(items.size());
    bool complete = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CopyItem& item = items[i];
        progress.setLabelText(FolderCopyTexts::tr("Копирование: %1").arg(item.source.fileName()));
        progress.setValue(static_cast<int>(i));
        if (progress.wasCanceled())
            return CopyResult::stopped;
        const QString folder =
            item.parent < 0 ? destination : targets[static_cast<std::size_t>(item.parent)];
        if (!folder.isEmpty())
            targets[i] = copyItem(parent, item, folder);
        complete = complete && !targets[i].isEmpty();
    }
    progress.setValue(count);
    return complete ? CopyResult::complete : CopyResult::incomplete;
}

} // namespace qb::setup
