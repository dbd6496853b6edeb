#pragma once

#include "pageio/file_error.h"

#include <QString>
#include <exception>

namespace qb::app {

// The system's reason for a failed file operation, in the windows' language (written in Russian,
// translated), for a system error number (errno): the errors people meet with files have their
// own wording, any other is named by its number.
QString systemErrorReason(int errorNumber);

// A file error as the user reads it, in the windows' language: what failed, the file in quotes, and
// why
// ("Не удалось открыть файл "/pages/a.htm": отказано в доступе"). The one place where the
// desktop words the core's file errors.
QString fileErrorMessage(const qb::FileError& error);

class NotMovedToTrash;

// A delete that no trash took, as the user reads it: the file, why, and that it stays where it
// is.
QString notMovedToTrashMessage(const NotMovedToTrash& error);

// The message of `error` as the user reads it: a file error worded by fileErrorMessage, a delete
// no trash took by notMovedToTrashMessage; any other message is taken as it is.
QString errorMessage(const std::exception& error);

} // namespace qb::app
