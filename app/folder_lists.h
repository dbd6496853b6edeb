#pragma once

#include <QComboBox>
#include <QListWidget>
#include <filesystem>

namespace qb::app {

// The drive list: the mounted file systems. Choosing one asks the folder list to go there.
class DriveComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    // Shows the file system that holds `folder`.
    void showDriveOf(const std::filesystem::path& folder);

  signals:
    void driveChosen(const std::filesystem::path& root);
};

// The folder list: the chain of folders down to the current one, then its sub-folders. Opening
// an entry (double click or Enter) makes it the current folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    const std::filesystem::path& directory() const noexcept { return directory_; }
    void setDirectory(const std::filesystem::path& folder);

  signals:
    void Change(const std::filesystem::path& folder);

  private:
    std::filesystem::path directory_;
};

} // namespace qb::app
