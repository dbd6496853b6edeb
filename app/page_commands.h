#pragma once

#include "adremover/ad_removal.h"
#include "batch/page_outcome.h"
#include "batch/progress_gauge.h"
#include "cleaning/selector_tables.h"
#include "options/cleaning_options.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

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
class PageCommands : public qb::MessageSink, public qb::ProgressSink {
  public:
    // `window` is locked while a command runs, and its thread takes the command's calls.
    PageCommands(QWidget* window, FileListBox* fileList, CommandDisplay display = {});

    // The apply command with `options`; the style override records are kept here from run to
    // run. The run stops at the first page that fails: the error report then says how many of
    // the pages selected after it were left as they were, and the error goes on when none was.
    // Returns whether the command went through a list that has entries; the gauge is then back
    // at 0.
    bool apply(const qb::CleaningOptions& options);
    // The ad removal command: cuts the block between `markers` out of the selected pages.
    void removeAds(const qb::AdMarkers& markers);

    // qb::MessageSink and qb::ProgressSink, on the window's thread.
    void showMessage(std::string_view text) override;
    void pageFinished(const qb::PageOutcome& outcome) override;
    void progressChanged(int position) override;

  private:
    // Runs `work` beside the windows with the window locked.
    void runLocked(const std::function<void()>& work);

    QWidget* window_;
    FileListBox* fileList_;
    CommandDisplay display_;
    qb::SelectorTables tables_;     // the style override records live as long as the window
    std::size_t pagesFinished_ = 0; // pages of the running command announced so far
};

} // namespace qb::app
