#include "app/page_commands.h"

#include "app/command_thread.h"
#include "app/error_handler.h"
#include "app/file_list.h"
#include "app/message_box.h"
#include "app/pie_gauge.h"
#include "app/run_messages.h"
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
    startCounting(pages.size());
    try {
        runLocked([&] { command.run(pages, listHasEntries); },
                  [&] {
                      if (stopAsked_) {
                          ShowMessage(
                              stoppedRunMessage(pagesCleaned_, pagesSelected_ - pagesFinished_));
                      }
                  });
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
    startCounting(pages.size());
    std::vector<qb::RemovalOutcome> outcomes;
    // A page without the block ends the run: the message then says what the run did before it.
    runLocked([&] { outcomes = qb::AdRemoval(markers, setup).run(pages, listHasEntries); },
              [&] {
                  if (!outcomes.empty() &&
                      outcomes.back().status == qb::RemovalStatus::blockNotFound) {
                      ShowMessage(blockMissingMessage(outcomes));
                  }
              });
}

void PageCommands::runLocked(const std::function<void()>& work,
                             const std::function<void()>& afterwards) {
    const CommandLock lock(window_, {display_.gauge}, display_.unlocked);
    runBesideWindows(work);
    if (afterwards) {
        afterwards();
    }
}

void PageCommands::showMessage(std::string_view text) {
    ShowMessage(text);
}

void PageCommands::startCounting(std::size_t pages) {
    pagesFinished_ = 0;
    pagesCleaned_ = 0;
    pagesSelected_ = pages;
    stopAsked_ = false;
}

void PageCommands::showNotice(qb::Notice notice, std::string_view text) {
    // A page without the block is told once the run has ended, with what the run did before it.
    if (notice == qb::Notice::inputError) {
        return;
    }
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (notice == qb::Notice::operationDone && pagesFinished_ < pagesSelected_) {
        stopAsked_ = messageBox(MessageKind::Stoppable, message) == MessageAnswer::stop;
        return;
    }
    ShowMessage(message);
}

void PageCommands::pageFinished(const qb::PageOutcome& outcome) {
    ++pagesFinished_;
    if (outcome.status == qb::PageStatus::cleaned) {
        ++pagesCleaned_;
    }
    if (outcome.status == qb::PageStatus::cleaned && display_.pageCleaned) {
        display_.pageCleaned(outcome.page);
    }
}

void PageCommands::progressChanged(int position) {
    if (display_.gauge != nullptr) {
        display_.gauge->setProgress(position);
    }
}

} // namespace qb::app
