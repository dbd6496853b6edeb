#pragma once

#include <QListWidget>
#include <filesystem>
#include <vector>

namespace qb::app {

// The file list: the items of one folder that match "*.php", "*.htm*" or "*.txt" (the page mask,
// pageio/file_mask.h), and their backups (the name + "~"), folders too (shown as their name in
// square brackets), sorted by name, several selectable at once. Apart from the selection one
// entry is current (the focus frame). Reading a folder makes it the
// process's current directory, so names without a folder refer to the listed folder.
//
// Events: Click whenever the user changes the selection; Change after each reading of the
// folder and whenever the current entry changes, also when a command moves it; Click comes
// before Change. DblClick follows the Click of a double click.
class FileListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent = nullptr);

    const std::filesystem::path& directory() const noexcept { return directory_; }
    // Lists `folder` and makes it current.
    void setDirectory(const std::filesystem::path& folder);
    // Reads the listed folder again; afterwards no entry is selected.
    void reRead();

    // The index of the current entry, -1 when the list is empty.
    int itemIndex() const;
    // Makes entry `index` current without touching the selection and scrolls to it; an index
    // outside the list changes nothing.
    void setItemIndex(int index);
    bool isEntrySelected(int index) const;
    // Adds entry `index` to the selection, raising no event; outside the list nothing happens.
    void selectEntry(int index);
    bool isFolderEntry(int index) const;
    // The full paths of the selected entries that are files, in list order (folders skipped).
    std::vector<std::filesystem::path> selectedPages() const;
    // The name of the item that entry `index` stands for (without the brackets of a folder).
    std::filesystem::path entryName(int index) const;

    // The current file path: the listed folder and the current entry's name, provided that the
    // current entry is selected; otherwise empty.
    std::filesystem::path fileName() const;
    // Makes entry `index` current and returns the current file path; throws qb::FileError when
    // that file no longer exists.
    std::filesystem::path entryPath(int index);

  signals:
    void Change();
    void Click();
    void DblClick();

  private:
    std::filesystem::path directory_;
    bool quiet_ = false; // set while the list changes itself: no events
};

} // namespace qb::app
