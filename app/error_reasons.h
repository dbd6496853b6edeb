#pragma once

#include <QString>
#include <exception>

namespace qb::app {

// The system's reason for a failed file operation, in Russian, for a system error number
// (errno): the errors people meet with files have their own wording, any other is named by its
// number.
QString systemErrorReason(int errorNumber);

// The message of `error` as the user reads it: a file error that carries a system error code
// has the system's (English) reason at its end replaced by the Russian one; any other message
// is taken as it is.
QString errorMessage(const std::exception& error);

} // namespace qb::app
