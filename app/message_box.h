#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace qb::app {

enum class MessageKind {
    Plain, // no icon: the program's own messages
    Error, // error icon: the standard error report
    Stoppable, // no icon, and "Остановить" beside OK: the message after a page of a longer run
};

// How the user closed a message box: OK (also Enter, Esc and the window's close), or
// "Остановить".
enum class MessageAnswer { ok, stop };

// The one way the program shows a message: a modal box captioned with the program title, with
// one OK button (and "Остановить" for MessageKind::Stoppable), centred on the screen. Returns
// when the user has closed it. Tests replace it.
extern std::function<MessageAnswer(MessageKind kind, const QString& text)> messageBox;

// The real box, for tests that put it back.
MessageAnswer showRealMessageBox(MessageKind kind, const QString& text);

// A text of the core's that the windows show (marked QB_UI_TEXT("qb::Messages", ...)), in the
// windows' language.
QString coreMessage(std::string_view utf8Text);

// The program's own messages (no icon); a text of the core's is shown as coreMessage words it.
void ShowMessage(const QString& text);
void ShowMessage(std::string_view utf8Text);

} // namespace qb::app
