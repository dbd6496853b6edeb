#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace qb::app {

enum class MessageKind {
    Plain, // no icon: the program's own messages
    Error, // error icon: the standard error report
};

// The one way the program shows a message: a modal box captioned with the program title, with
// one OK button, centred on the screen. Returns when the user has closed it. Tests replace it.
extern std::function<void(MessageKind kind, const QString& text)> messageBox;

// The real box, for tests that put it back.
void showRealMessageBox(MessageKind kind, const QString& text);

// The program's own messages (no icon).
void ShowMessage(const QString& text);
void ShowMessage(std::string_view utf8Text);

} // namespace qb::app
