#pragma once

#include "launch/program_launch.h"

#include <QString>

namespace qb::app {

// The message for a program that was started to open `file` and failed at once.
QString quickFailureText(const QString& file, const QString& program, int exitStatus);

// A report of such a failure for the launch layer: the message box, shown from the event loop of
// the program's main thread (the launch layer calls it from a thread of its own).
qb::QuickFailure quickFailureReport(const QString& file);

} // namespace qb::app
