/*
 * Fills a list widget from one folder and turns Qt's selection and current-row signals into Click,
 * Change and DblClick. Each item keeps its real name and a folder flag in data roles, and paths
 * are built from these and directory_, never from the shown text. quiet_ mutes Click and Change
 * while the code itself alters the list. The contents are a snapshot: they follow the disk only
 * when reRead runs, so entryPath checks again before it hands out a path.
 */
#include "app/file_list.h"

#include "pageio/file_error.h"
#include "pageio/file_mask.h"

#include <QDir>
#include <QFile>
#include <system_error>

namespace qb::app {

namespace {

constexpr int kFolderRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The names the list shows: those of the page mask, and the backup of each (its name + "~"),
// folders as well as files.
bool isListed(const QString& fileName) {
    static const FileMask mask;
    // The mask works on file system bytes. A backup is tested without its last character: "a.txt~"
    // is listed because "a.txt" matches.
    const std::string name = QFile::encodeName(fileName).toStdString();
    return mask.matches(name) ||
           (name.ends_with('~') && mask.matches(name.substr(0, name.size() - 1)));
}

} // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Fires for changes made by code as well as by the user, hence the test of quiet_.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!quiet_) {
            emit Click();
        }
    });
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!quiet_) {
            emit Change();
        }
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void FileListBox::setDirectory(const std::filesystem::path& folder) {
    directory_ = folder;
    reRead();
}

void FileListBox::reRead() {
    // Throws when the folder cannot be entered; the old entries are still in place then, as
    // nothing has been cleared yet.
    std::filesystem::current_path(directory_);
    QDir dir(toQString(directory_));
    // Hidden adds the dot files, and System adds special files and broken links, which Qt would
    // otherwise leave out.
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    // Clearing and refilling move the current row and may drop a selection; without this each such
    // step would raise an event.
    quiet_ = true;
    clear();
    for (const QFileInfo& info : dir.entryInfoList()) {
        if (!isListed(info.fileName())) {
            continue;
        }
        const bool folder = info.isDir();
        auto* item = new QListWidgetItem(
            folder ? QLatin1Char('[') + info.fileName() + QLatin1Char(']') : info.fileName(), this);
        item->setData(kFolderRole, folder);
        item->setData(kNameRole, info.fileName());
    }
    if (count() > 0) {
        // NoUpdate makes the first entry current without selecting it, so fileName() stays empty
        // until something is selected.
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    quiet_ = false;
    // Emitted once per reading, also for an empty folder, and only after quiet_ is off and the
    // list is complete.
    emit Change();
}

int FileListBox::itemIndex() const {
    return currentRow();
}

void FileListBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    // Raises Change if the row differs from the current one; the selection stays as it was.
    setCurrentRow(index, QItemSelectionModel::NoUpdate);
    scrollToItem(item(index));
}

bool FileListBox::isEntrySelected(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->isSelected();
}

void FileListBox::selectEntry(int index) {
    QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return;
    }
    // Mutes the Click that the selection change would raise.
    quiet_ = true;
    entry->setSelected(true);
    quiet_ = false;
}

bool FileListBox::isFolderEntry(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->data(kFolderRole).toBool();
}

std::filesystem::path FileListBox::entryName(int index) const {
    const QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return {};
    }
    return std::filesystem::path(entry->data(kNameRole).toString().toStdString());
}

std::filesystem::path FileListBox::fileName() const {
    const int index = itemIndex();
    // Covers an empty list too: the index is then -1, item() gives null, and the entry counts as
    // not selected.
    if (!isEntrySelected(index)) {
        return {};
    }
    return directory_ / entryName(index);
}

std::vector<std::filesystem::path> FileListBox::selectedPages() const {
    std::vector<std::filesystem::path> pages;
    for (int i = 0; i < count(); ++i) {
        if (isEntrySelected(i) && !isFolderEntry(i)) {
            pages.push_back(directory() / entryName(i));
        }
    }
    return pages;
}

std::filesystem::path FileListBox::entryPath(int index) {
    // An index outside the list leaves the current entry as it was, and the path returned is then
    // that entry's.
    setItemIndex(index);
    std::filesystem::path path = fileName();
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and can be deleted or renamed.
    if (!path.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        // The list is older than the folder: the file went away since it was read.
        throw qb::FileError(qb::FileAction::open, path,
                            std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return path;
}

} // namespace qb::app
