#pragma once

#include <QString>
#include <filesystem>

class QLabel;
class QStatusBar;

namespace qb::app {

class FileListBox;

// The main window's status bar: the full path of the entry the file list's selection stands for
// (StatusPanel1) and, for a file, its size, "N   байт" (StatusPanel2). The entry is the current
// one when it is selected, else the first selected entry; with nothing selected both panels are
// empty, and a folder has no size.
class StatusPanels {
  public:
    // Puts the two panels in `bar`.
    explicit StatusPanels(QStatusBar* bar);

    // Shows the entry the selection of `list` stands for, as the list is now. Throws
    // qb::FileError when that file is gone from its folder.
    void describe(const FileListBox& list);

  private:
    // Shows `entry` with the size `text` ("" for none).
    void show(const std::filesystem::path& entry, const QString& size);

    QLabel* path_ = nullptr;
    QLabel* size_ = nullptr;
};

} // namespace qb::app
