#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace qb::cli {

// SIGINT and SIGTERM while a subcommand runs. The first one asks the run to stop: its handler only
// sets the flag that the page batch and the restore look at between pages (interruptFlag), notes
// which signal it was and writes a byte to a pipe that a wait can watch (interruptDescriptor),
// and puts both signals back to their default action, so that a second one ends the program at
// once. That never leaves a half page either: a page's name holds its old text or its new one at
// every moment. A signal that was ignored when the program started (a job started in the
// background by a shell without job control) stays ignored.
class InterruptSignals {
  public:
    InterruptSignals();
    // Puts back the actions found, and closes the pipe.
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;
};

// Set by the first SIGINT or SIGTERM while InterruptSignals is installed; never set otherwise.
const std::atomic<bool>& interruptFlag() noexcept;
// The signal that asked the run to stop, or 0.
int interruptSignal() noexcept;
// A descriptor that becomes readable once a signal has asked the run to stop, for a wait that
// must wake then; -1 while InterruptSignals is not installed.
int interruptDescriptor() noexcept;
// "SIGINT", "SIGTERM", else "signal N".
std::string signalName(int signal);

// For the tests, inert unless the environment sets QB_TEST_HOLD_AFTER_PAGES to a number: once
// that many pages of a run have been told, says so on standard error and waits (at most 30
// seconds) until a signal asks the run to stop, so that a test can interrupt a run that is sure
// not to have ended.
void holdForTest(std::size_t pagesTold) noexcept;

} // namespace qb::cli
