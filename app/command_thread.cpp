#include "app/command_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace qb::app {

namespace {

int runningCommands = 0; // touched on the windows' thread only

} // namespace

void runBesideWindows(const std::function<void()>& work) {
    // The windows' thread handles its events while it waits, and sleeps while there are none:
    // the command's end wakes it. Events are handled this way rather than by an event loop, since
    // once the application has been told to quit every loop returns at once, and waiting on one
    // would spin. The command is waited for all the same, since it may be writing a page.
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    ++runningCommands;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        dispatcher->wakeUp();
    });
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    --runningCommands;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool commandRunning() noexcept {
    return runningCommands > 0;
}

void onWindowThread(QObject* window, const std::function<void()>& call) {
    if (QThread::currentThread() == window->thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        window,
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void WindowRelay::showMessage(std::string_view text) {
    // The command waits for the call, so its text stays valid meanwhile.
    onWindowThread(window_, [this, text] { messages_->showMessage(text); });
}

void WindowRelay::showNotice(qb::Notice notice, std::string_view text) {
    onWindowThread(window_, [this, notice, text] { messages_->showNotice(notice, text); });
}

void WindowRelay::pageFinished(const qb::PageOutcome& outcome) {
    onWindowThread(window_, [this, &outcome] { messages_->pageFinished(outcome); });
}

bool WindowRelay::stopAsked() {
    bool asked = false;
    onWindowThread(window_, [this, &asked] { asked = messages_->stopAsked(); });
    return asked;
}

void WindowRelay::progressChanged(int position) {
    if (progress_ != nullptr) {
        onWindowThread(window_, [this, position] { progress_->progressChanged(position); });
    }
}

CommandLock::CommandLock(QWidget* window, std::initializer_list<const QWidget*> keep,
                         std::function<void()> whenOver)
    : whenOver_(std::move(whenOver)) {
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool shown = qobject_cast<QLabel*>(control) != nullptr ||
                           qobject_cast<QStatusBar*>(control) != nullptr ||
                           std::find(keep.begin(), keep.end(), control) != keep.end();
        if (shown || control->isWindow() || control->testAttribute(Qt::WA_ForceDisabled)) {
            continue;
        }
        control->setEnabled(false);
        disabled_.emplace_back(control);
    }
}

CommandLock::~CommandLock() {
    for (const QPointer<QWidget>& control : disabled_) {
        if (control) {
            control->setEnabled(true);
        }
    }
    if (whenOver_) {
        whenOver_();
    }
}

} // namespace qb::app
