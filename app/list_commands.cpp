/*
 * Runs one file command over the selected files of the list, stopping at the first exception and
 * reporting it with the number of files not reached.
 */
#include "app/list_commands.h"

#include "app/error_handler.h"
#include "app/file_list.h"
#include "app/message_box.h"
#include "batch/page_outcome.h"

#include <QCoreApplication>
#include <cstddef>
#include <exception>
#include <vector>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct ListCommandTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::ListCommandTexts)
};

bool runOnSelectedFiles(FileListBox& list, void (*action)(const std::filesystem::path& file)) {
    // The rows are collected before anything runs, so an empty selection is answered before a file
    // is touched.
    std::vector<int> files;
    for (int i = 0; i < list.count(); ++i) {
        if (list.isEntrySelected(i) && !list.isFolderEntry(i)) {
            files.push_back(i);
        }
    }
    if (files.empty()) {
        ShowMessage(qb::kNoFileSelectedMessage);
        return false;
    }
    std::size_t done = 0;
    try {
        for (const int row : files) {
            action(list.entryPath(row));
            ++done;
        }
    } catch (const std::exception& error) {
        // The failed file is counted neither as done nor as left: with 5 files and a failure on
        // the third, done is 2 and left is 5 - 2 - 1 = 2.
        const std::size_t left = files.size() - done - 1;
        reportError(error, left == 0 ? QString()
                                     : ListCommandTexts::tr("Команда остановлена на этом файле. "
                                                            "Выбранные файлы после него оставлены "
                                                            "как были: %1.")
                                           .arg(left));
    }
    return true;
}

} // namespace qb::app
