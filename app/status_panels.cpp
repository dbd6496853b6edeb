#include "app/status_panels.h"

#include "app/file_list.h"
#include "pageio/file_error.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cstdint>
#include <system_error>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct StatusPanelTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::StatusPanelTexts)
};

namespace {

// The entry the selection stands for: the current entry when it is selected, else the first
// selected one; -1 when nothing is selected.
int describedEntry(const FileListBox& list) {
    if (list.isEntrySelected(list.itemIndex())) {
        return list.itemIndex();
    }
    for (int i = 0; i < list.count(); ++i) {
        if (list.isEntrySelected(i)) {
            return i;
        }
    }
    return -1;
}

} // namespace

StatusPanels::StatusPanels(QStatusBar* bar) {
    path_ = new QLabel(bar);
    path_->setObjectName(QStringLiteral("StatusPanel1"));
    size_ = new QLabel(bar);
    size_->setObjectName(QStringLiteral("StatusPanel2"));
    // The path takes what the size leaves of the bar; a long path is cut on the right rather
    // than pushing the size out of sight.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(path_, 1);
    bar->addWidget(size_);
    show({}, QString());
}

void StatusPanels::describe(const FileListBox& list) {
    const int entry = describedEntry(list);
    if (entry < 0) {
        show({}, QString());
        return;
    }
    const std::filesystem::path path = list.directory() / list.entryName(entry);
    if (list.isFolderEntry(entry)) {
        show(path, QString());
        return;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw qb::FileError(qb::FileAction::open, path, error);
    }
    show(path, StatusPanelTexts::tr("  %1   байт").arg(size));
}

void StatusPanels::show(const std::filesystem::path& entry, const QString& size) {
    path_->setText(QString::fromStdString(entry.string()));
    size_->setText(size);
    // The size section is 100 pixels wide, or as wide as its text needs (sizes of 10 MB and
    // more); the path section has the rest of the bar.
    size_->setFixedWidth(std::max(100, size_->sizeHint().width()));
}

} // namespace qb::app
