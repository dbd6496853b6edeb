#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qb::setup {

// The installer's contacts with the user and with the session: message boxes, the folder picker
// and the end of the program. Each goes through a replaceable function, so that tests answer
// them without a real dialog and see the program end without it ending.

enum class MessageKind { Information, Error };

// Shows `text` in a modal message box with one OK button, captioned with the application's
// title; returns when the user has closed it.
extern std::function<void(QWidget* parent, MessageKind kind, const QString& text)> showMessageBox;

// Lets the user pick a folder; returns its path, or an empty text when the user cancels.
extern std::function<QString(QWidget* parent, const QString& title)> pickFolder;

// Ends the program with `exitCode` once control is back in the main event loop.
extern std::function<void(int exitCode)> endProgram;

// The real implementations, for tests that put them back.
void showRealMessageBox(QWidget* parent, MessageKind kind, const QString& text);
QString pickRealFolder(QWidget* parent, const QString& title);
void endRealProgram(int exitCode);

} // namespace qb::setup
