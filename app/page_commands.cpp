#include "app/page_commands.h"

#include "app/command_thread.h"
#include "app/error_handler.h"
#include "app/file_list.h"
#include "app/message_box.h"
#include "app/pie_gauge.h"
#include "cleaning/cleaning_command.h"
#include "net/network_link_prober.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace qb::app {

PageCommands::PageCommands(QWidget* window, FileListBox* fileList, CommandDisplay display)
    : window_(window), fileList_(fileList), display_(std::move(display)) {}

bool PageCommands::apply(const qb::CleaningOptions& options) {
    const std::vector<std::filesystem::path> pages = fileList_->selectedPages();
    qb::NetworkLinkProber prober;
    // The command runs beside the window; its messages and progress come back through the
    // relay, in order.
    WindowRelay relay(window_, this, this);
    qb::CommandSetup setup;
    setup.reportPath = fileList_->directory() / "Ссылки.txt";
    setup.progress = &relay;
    setup.messages = &relay;
    setup.prober = &prober;
    setup.tables = &tables_;
    setup.batch.onFailure = FailurePolicy::stopAtFirstFailure;
    setup.batch.flushGroupSize = 1;
    qb::CleaningCommand command(options, setup);
    const bool listHasEntries = fileList_->count() > 0;
    pagesFinished_ = 0;
    try {
        runLocked([&] { command.run(pages, listHasEntries); });
    } catch (const std::exception& error) {
        // The run stops at the failing page; the report says how many of the pages selected
        // after it were left as they were.
        const std::size_t left = pages.size() - std::min(pages.size(), pagesFinished_ + 1);
        if (left == 0) {
            throw;
        }
        reportError(error, QStringLiteral("Обработка остановлена на этом файле. Оставлено без "
                                          "изменений выбранных файлов: %1.")
                               .arg(left));
        return false;
    }
    if (!listHasEntries) {
        return false;
    }
    if (display_.gauge != nullptr) {
        display_.gauge->setProgress(0);
    }
    return true;
}

void PageCommands::removeAds(const qb::AdMarkers& markers) {
    const std::vector<std::filesystem::path> pages = fileList_->selectedPages();
    const bool listHasEntries = fileList_->count() > 0;
    // The command runs beside the window; its messages come back through the relay, in order.
    WindowRelay relay(window_, this, this);
    qb::RemovalSetup setup;
    setup.messages = &relay;
    pagesFinished_ = 0;
    runLocked([&] { qb::AdRemoval(markers, setup).run(pages, listHasEntries); });
}

void PageCommands::runLocked(const std::function<void()>& work) {
    const CommandLock lock(window_, {display_.gauge}, display_.unlocked);
    runBesideWindows(work);
}

void PageCommands::showMessage(std::string_view text) {
    ShowMessage(text);
}

void PageCommands::pageFinished(const qb::PageOutcome& outcome) {
    ++pagesFinished_;
    // A page left untouched, since it was its cleaned text already, is shown as one cleaned.
    if (qb::holdsNewText(outcome.status) && display_.pageCleaned) {
        display_.pageCleaned(outcome.page);
    }
}

void PageCommands::progressChanged(int position) {
    if (display_.gauge != nullptr) {
        display_.gauge->setProgress(position);
    }
}

} // namespace qb::app
