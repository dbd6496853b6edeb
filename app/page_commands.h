#pragma once

#include "adremover/ad_removal.h"
#include "batch/page_outcome.h"
#include "batch/progress_gauge.h"
#include "cleaning/selector_tables.h"
#include "options/cleaning_options.h"

#include <QString>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

class QWidget;

namespace qb::app {

class FileListBox;
class PieGauge;

// What a window shows of its page commands; what is left empty it does not show.
struct CommandDisplay {
    // Follows the command's progress and stays enabled while the window is locked.
    PieGauge* gauge = nullptr;
    // A page the command has cleaned and put in place, or found to be its cleaned text already.
    std::function<void(const std::filesystem::path& page)> pageCleaned;
    // The lock has ended: the window puts back the state it keeps of its own.
    std::function<void()> unlocked;
};

// The page commands a window starts over the pages selected in the main window's file list:
// apply (the cleaning command) and ad removal. A command runs beside the windows
// (runBesideWindows) while a CommandLock holds the window; its messages, page outcomes and
// gauge steps come back on the window's thread through a WindowRelay to this object, which shows
// each message in a box, counts the pages finished and hands the window what it shows of them.
// Neither command rewrites a selected backup (a name ending in "~": it keeps a page's old text,
// the way back to it): backups are left out of the run, and the run's last message ends with
// how many were (backupsSkippedNote), or says so alone when the run has no message after its
// last page, or when nothing else is selected (no run then). With no file selected (an empty list,
// or nothing selected in it) a command only says "Вы не выбрали файл!". With no file selected at
// all a command only says "Вы не выбрали файл!". The line that tells how many selected backups a
// run left out.
QString backupsSkippedNote(std::size_t backups);

class PageCommands : public qb::MessageSink, public qb::ProgressSink {
  public:
    // `window` is locked while a command runs, and its thread takes the command's calls.
    PageCommands(QWidget* window, FileListBox* fileList, CommandDisplay display = {});

    // The apply command with `options`; the style override records are kept here from run to
    // run. The run stops at the first page that fails: the error report then says how many of
    // the pages selected after it were left as they were, and the error goes on when none was.
    // A run the user stopped after a page ends with a message of how many pages were cleaned
    // and how many were left. Returns whether the command went through a list that has
    // entries; the gauge is then back at 0.
    bool apply(const qb::CleaningOptions& options);
    // The ad removal command: cuts the block between `markers` out of the selected pages.
    void removeAds(const qb::AdMarkers& markers);

    // qb::MessageSink and qb::ProgressSink, on the window's thread. The message after a page
    // that has pages after it offers to stop the run there.
    void showMessage(std::string_view text) override;
    void showNotice(qb::Notice notice, std::string_view text) override;
    void pageFinished(const qb::PageOutcome& outcome) override;
    bool stopAsked() override { return stopAsked_; }
    void progressChanged(int position) override;

  private:
    // Takes the selected files for a run: the pages, the backups left out counted for the
    // note; nothing of the run is counted yet. Returns whether any file is selected.
    bool takeSelection();
    // Whether the selection holds only backups: then the note alone is shown, and no run.
    bool onlyBackups(bool anySelected);
    // Runs `work` beside the windows with the window locked, then `afterwards` on the window's
    // thread while it is still locked.
    void runLocked(const std::function<void()>& work, const std::function<void()>& afterwards = {});
    // The note of the backups left out, once: empty when none were, or once it has been shown.
    QString takeNote();
    // The message of a run the user stopped, with the note of the backups left out.
    void showStopped();

    QWidget* window_;
    FileListBox* fileList_;
    CommandDisplay display_;
    qb::SelectorTables tables_; // the style override records live as long as the window
    std::vector<std::filesystem::path> pages_; // the running command's pages
    std::size_t pagesFinished_ = 0;            // pages of the running command announced so far
    std::size_t pagesCleaned_ = 0;             // of them, those cleaned and in place
    bool lastPageTold_ = false;      // no page follows: the next message is the run's last
    std::size_t backupsLeftOut_ = 0; // selected backups the running command leaves out
    bool stopAsked_ = false;         // the user stopped the running command after a page
};

} // namespace qb::app
