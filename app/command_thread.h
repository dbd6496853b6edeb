#pragma once

#include "batch/page_outcome.h"
#include "batch/progress_gauge.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

namespace qb::app {

// Runs a page command on a thread of its own and returns when it has ended. Meanwhile the
// windows' thread goes on turning its event loop, so that the windows repaint, the gauge moves and
// timers fire; the caller locks the controls that would start another command (CommandLock). An
// exception that `work` lets escape is rethrown here, on the windows' thread.
void runBesideWindows(const std::function<void()>& work);

// Whether a command started by runBesideWindows is still running.
bool commandRunning() noexcept;

// Runs `call` on the thread of `window` and returns when it has run: directly when called there
// already. An exception that `call` lets escape is rethrown on the calling thread.
void onWindowThread(QObject* window, const std::function<void()>& call);

// Passes a command's messages, page outcomes and progress from the command's thread to a
// window. Each call waits until the window has taken it (a message until its box is closed), so
// they reach the window in the order the command made them.
class WindowRelay : public qb::MessageSink, public qb::ProgressSink {
  public:
    WindowRelay(QObject* window, qb::MessageSink* messages, qb::ProgressSink* progress = nullptr)
        : window_(window), messages_(messages), progress_(progress) {}

    void showMessage(std::string_view text) override;
    void showNotice(qb::Notice notice, std::string_view text) override;
    void pageFinished(const qb::PageOutcome& outcome) override;
    bool stopAsked() override;
    void progressChanged(int position) override;

  private:
    QObject* window_;
    qb::MessageSink* messages_;
    qb::ProgressSink* progress_;
};

// While a command runs, the controls of a window that take input are disabled, so that a click
// meant to start a second command is refused rather than kept for later. Labels, the gauge and
// the status bar stay as they are, and so do the controls named in `keep`. The lock gives each
// control it disabled its state back when it ends, then runs `whenOver` (where a window puts
// back the state that it keeps of its own).
class CommandLock {
  public:
    explicit CommandLock(QWidget* window, std::initializer_list<const QWidget*> keep = {},
                         std::function<void()> whenOver = {});
    ~CommandLock();
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

  private:
    std::vector<QPointer<QWidget>> disabled_;
    std::function<void()> whenOver_;
};

} // namespace qb::app
