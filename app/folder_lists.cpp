/*
 * Shows the mounted file systems in a combo box and a folder's ancestors and sub-folders in a
 * list. Choosing an entry in either only leads to a path: the combo box emits driveChosen, and the
 * list calls its own setDirectory, which rebuilds the entries and then emits Change. Entries of
 * the folder list carry their full path in a data role, because the shown text is indented and
 * holds a single name.
 */
#include "app/folder_lists.h"

#include <QDir>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <system_error>

namespace qb::app {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString toQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

} // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            roots.append(volume.rootPath());
        }
    }
    roots.sort();
    roots.removeDuplicates();
    addItems(roots);
    // activated comes only from a choice by the user, so setCurrentIndex in showDriveOf does not
    // send the folder list back to the root.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit driveChosen(toPath(itemText(index))); });
}

void DriveComboBox::showDriveOf(const std::filesystem::path& folder) {
    const QString root = QStorageInfo(toQString(folder)).rootPath();
    int index = findText(root);
    // The file system may have been mounted after the list was filled; it is then added at the
    // end.
    if (index < 0) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* entry) {
        // Reading the folder replaces every entry, the activated one too, which the list still
        // uses until its event is over: read it once control is back in the event loop.
        const std::filesystem::path folder = toPath(entry->data(kPathRole).toString());
        // The path is captured by value because the entry may be gone by then. With `this` as
        // context, the call is dropped if the list is destroyed first.
        QTimer::singleShot(0, this, [this, folder] { setDirectory(folder); });
    });
}

void DirectoryListBox::setDirectory(const std::filesystem::path& folder) {
    directory_ = folder.lexically_normal();
    // A trailing slash leaves an empty last part, which would become a blank entry: "/pages/" is
    // cut to "/pages", while "/" stays whole.
    if (directory_.has_filename() == false && directory_ != directory_.root_path()) {
        directory_ = directory_.parent_path();
    }
    clear();
    std::filesystem::path chain;
    int depth = 0;
    QListWidgetItem* current = nullptr;
    // For "/pages/a" the parts "/", "pages" and "a" get the paths "/", "/pages" and "/pages/a" and
    // indents of 0, 2 and 4 spaces; sub-folders then get 6.
    for (const std::filesystem::path& part : directory_) {
        chain /= part;
        auto* entry =
            new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + toQString(part), this);
        entry->setData(kPathRole, toQString(chain));
        current = entry;
        ++depth;
    }
    QStringList subfolders =
        QDir(toQString(directory_))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : subfolders) {
        auto* entry = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(kPathRole, toQString(directory_ / toPath(name)));
    }
    if (current != nullptr) {
        setCurrentItem(current);
    }
    // Emitted even when the folder is the same as before, once the list is complete.
    emit Change(directory_);
}

} // namespace qb::app
