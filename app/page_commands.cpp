#include "app/page_commands.h"

#include "app/command_thread.h"
#include "app/error_handler.h"
#include "app/file_list.h"
#include "app/message_box.h"
#include "app/pie_gauge.h"
#include "app/run_messages.h"
#include "cleaning/cleaning_command.h"
#include "net/network_link_prober.h"
#include "pageio/page_checks.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <utility>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct PageCommandTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::PageCommandTexts)
};

QString backupsSkippedNote(std::size_t backups) {
    return PageCommandTexts::tr("Резервные копии (имя оканчивается на \"~\") не обрабатываются, "
                                "пропущено: %1.")
        .arg(backups);
}

PageCommands::PageCommands(QWidget* window, FileListBox* fileList, CommandDisplay display)
    : window_(window), fileList_(fileList), display_(std::move(display)) {}

bool PageCommands::takeSelection() {
    std::vector<std::filesystem::path> selected = fileList_->selectedPages();
    const bool anySelected = !selected.empty();
    backupsLeftOut_ = static_cast<std::size_t>(std::erase_if(selected, qb::isBackupName));
    pages_ = std::move(selected);
    pagesFinished_ = 0;
    pagesCleaned_ = 0;
    lastPageTold_ = false;
    stopAsked_ = false;
    return anySelected;
}

bool PageCommands::onlyBackups(bool anySelected) {
    if (!anySelected || !pages_.empty() || backupsLeftOut_ == 0) {
        return false;
    }
    // Nothing is left to run: the note is all there is to say.
    ShowMessage(takeNote());
    return true;
}

bool PageCommands::apply(const qb::CleaningOptions& options) {
    const bool anySelected = takeSelection();
    if (onlyBackups(anySelected)) {
        return true;
    }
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
    try {
        runLocked([&] { command.run(pages_, anySelected); }, [this] { showStopped(); });
    } catch (const std::exception& error) {
        // The run stops at the failing page; the report says how many of the pages selected
        // after it were left as they were.
        const std::size_t left = pages_.size() - std::min(pages_.size(), pagesFinished_ + 1);
        QString more = left == 0 ? QString()
                                 : PageCommandTexts::tr("Обработка остановлена на этом файле. "
                                                        "Оставлено без изменений выбранных "
                                                        "файлов: %1.")
                                       .arg(left);
        const QString note = takeNote();
        if (more.isEmpty() && note.isEmpty()) {
            throw;
        }
        reportError(error, more.isEmpty() || note.isEmpty() ? more + note : more + '\n' + note);
        return false;
    }
    if (!anySelected) {
        return false;
    }
    if (const QString note = takeNote(); !note.isEmpty()) {
        ShowMessage(note);
    }
    if (display_.gauge != nullptr) {
        display_.gauge->setProgress(0);
    }
    return true;
}

void PageCommands::removeAds(const qb::AdMarkers& markers) {
    const bool anySelected = takeSelection();
    if (onlyBackups(anySelected)) {
        return;
    }
    // The command runs beside the window; its messages come back through the relay, in order.
    WindowRelay relay(window_, this, this);
    qb::RemovalSetup setup;
    setup.messages = &relay;
    std::vector<qb::RemovalOutcome> outcomes;
    // A page without the block ends the run: the message then says what the run did before it.
    runLocked([&] { outcomes = qb::AdRemoval(markers, setup).run(pages_, anySelected); },
              [&] {
                  if (!outcomes.empty() &&
                      outcomes.back().status == qb::RemovalStatus::blockNotFound) {
                      // The run's last message: the note of the backups left out ends it.
                      QString message = blockMissingMessage(outcomes);
                      if (const QString note = takeNote(); !note.isEmpty()) {
                          message += '\n' + note;
                      }
                      ShowMessage(message);
                  }
              });
    if (const QString note = takeNote(); !note.isEmpty()) {
        ShowMessage(note);
    }
}

void PageCommands::runLocked(const std::function<void()>& work,
                             const std::function<void()>& afterwards) {
    const CommandLock lock(window_, {display_.gauge}, display_.unlocked);
    runBesideWindows(work);
    if (afterwards) {
        afterwards();
    }
}

void PageCommands::showStopped() {
    if (!stopAsked_) {
        return;
    }
    QString message = stoppedRunMessage(pagesCleaned_, pages_.size() - pagesFinished_);
    if (const QString note = takeNote(); !note.isEmpty()) {
        message += '\n' + note;
    }
    ShowMessage(message);
}

QString PageCommands::takeNote() {
    const std::size_t backups = std::exchange(backupsLeftOut_, 0);
    return backups == 0 ? QString() : backupsSkippedNote(backups);
}

void PageCommands::showMessage(std::string_view text) {
    // A message after the last page is the run's last: the note of the backups ends it.
    const QString note = lastPageTold_ ? takeNote() : QString();
    if (note.isEmpty()) {
        ShowMessage(text);
    } else {
        ShowMessage(coreMessage(text) + '\n' + note);
    }
}

void PageCommands::showNotice(qb::Notice notice, std::string_view text) {
    // A page without the block is told once the run has ended, with what the run did before it.
    if (notice == qb::Notice::inputError) {
        return;
    }
    const QString message = coreMessage(text);
    if (notice == qb::Notice::operationDone && pagesFinished_ < pages_.size()) {
        stopAsked_ = messageBox(MessageKind::Stoppable, message) == MessageAnswer::stop;
        return;
    }
    showMessage(text);
}

void PageCommands::pageFinished(const qb::PageOutcome& outcome) {
    ++pagesFinished_;
    // The desktop's runs stop at the first page that fails.
    lastPageTold_ = pagesFinished_ >= pages_.size() || outcome.status == qb::PageStatus::failed;
    // A page left untouched, since it was its cleaned text already, is shown as one cleaned.
    if (qb::holdsNewText(outcome.status)) {
        ++pagesCleaned_;
    }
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
