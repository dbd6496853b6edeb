/*
 * Turns SIGINT and SIGTERM into a flag, a signal number and a readable pipe end that the rest of
 * the program can watch. The constructor opens the pipe and installs the handler; the destructor
 * restores the earlier actions before it closes the pipe. All of them share the variables below,
 * so only one InterruptSignals object may exist at a time. The flag and the number are not cleared
 * by the destructor.
 */
#include "cli/interrupt_signals.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace qb::cli {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

constexpr int kSignals[] = {SIGINT, SIGTERM};

std::atomic<bool> stopFlag{false};
std::atomic<int> stopSignal{0};
std::atomic<int> wakeWrite{-1};
int wakeRead = -1;
struct sigaction previous[2]{};
// The signals whose action is the handler's (not one ignored from the start).
std::atomic<bool> installed[2] = {false, false};

extern "C" void onInterrupt(int signal) {
    // The calls below may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    int none = 0;
    // Stores the number only while it is still 0, so the first signal is the one reported. It
    // comes before the flag, so whoever sees the flag set also finds the number.
    stopSignal.compare_exchange_strong(none, signal);
    stopFlag.store(true);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (installed[i].load()) {
            ::sigaction(kSignals[i], &defaults, nullptr);
        }
    }
    const int fd = wakeWrite.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

InterruptSignals::InterruptSignals() {
    int pipeEnds[2] = {-1, -1};
    // Non-blocking, so the handler's write cannot hang. Without a pipe the flag still works, and
    // the descriptor stays -1.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = pipeEnds[0];
        wakeWrite.store(pipeEnds[1]);
    }
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // Many interrupted system calls then resume by themselves; poll does not.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0 ||
            previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        // Marked before the handler goes in, so that a signal arriving at once already finds it
        // and resets the action.
        installed[i].store(true);
        if (::sigaction(kSignals[i], &action, nullptr) != 0) {
            installed[i].store(false);
        }
    }
}

InterruptSignals::~InterruptSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (installed[i].exchange(false)) {
            ::sigaction(kSignals[i], &previous[i], nullptr);
        }
    }
    const int fd = wakeWrite.exchange(-1);
    // The variable already holds -1 here, so a handler that loads it later does not write to a
    // closed descriptor.
    if (fd >= 0) {
        ::close(fd);
        ::close(wakeRead);
        wakeRead = -1;
    }
}

const std::atomic<bool>& interruptFlag() noexcept {
    return stopFlag;
}

int interruptSignal() noexcept {
    return stopSignal.load();
}

int interruptDescriptor() noexcept {
    return wakeRead;
}

std::string signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal " + std::to_string(signal);
    }
}

void holdForTest(std::size_t pagesTold) noexcept {
    static const long holdAfter = [] {
        const char* value = std::getenv("QB_TEST_HOLD_AFTER_PAGES");
        long pages = -1;
        if (value != nullptr) {
            const std::string_view text(value);
            // Text that is not a number leaves -1, which keeps the hold off.
            std::from_chars(text.data(), text.data() + text.size(), pages);
        }
        return pages;
    }();
    if (holdAfter < 0 || pagesTold != static_cast<std::size_t>(holdAfter) || wakeRead < 0) {
        return;
    }
    constexpr int kLongestHoldMs = 30'000;
    constexpr std::string_view kHolding = "quillbrook-cli: holding for a test\n";
    [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, kHolding.data(), kHolding.size());
    pollfd wake{wakeRead, POLLIN, 0};
    // The byte in the pipe is not read, so after a signal the repeated poll returns at once.
    while (::poll(&wake, 1, kLongestHoldMs) < 0 && errno == EINTR) {
    }
}

} // namespace qb::cli
