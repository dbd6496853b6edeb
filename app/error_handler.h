#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace qb::app {

// The text shown for an exception that a command let escape: a failed conversion between text
// and a number gets an apology; anything else its own message, with a full stop appended when
// the message does not already end in a character at or below "." (such as "." or "!"). A file
// error is worded in Russian (errorMessage).
QString errorReportText(const std::exception& error);
// Whether the error is a failed conversion between text and a number.
bool isConversionError(const std::exception& error);
// Shows the report of `error` (errorReportText), with `more` on a line of its own when it is not
// empty: with the error icon, or without one for a failed conversion.
void reportError(const std::exception& error, const QString& more = QString());

// Runs a command started by `sender`. An exception that the command lets escape goes to the
// application's error handler right here, so that it never unwinds through the toolkit's own
// frames (which are not built for it and would leak). Without a handler it goes on.
void runCommand(QObject* sender, const std::function<void()>& command);

// Connects `signal` of `sender` to `handler` of `form`, run as a command (above).
template <typename Sender, typename Signal, typename Form>
void onCommand(Sender* sender, Signal signal, Form* form, void (Form::*handler)()) {
    QObject::connect(sender, signal, form, [sender, form, handler] {
        runCommand(sender, [form, handler] { (form->*handler)(); });
    });
}

// The program's application object: every exception that escapes an event handler (a command)
// goes to `errorHandler`, and the program goes on waiting for the next command.
class QuillbrookApplication : public QApplication {
    Q_OBJECT
  public:
    QuillbrookApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(QObject* sender, const std::exception& error)> errorHandler;
};

} // namespace qb::app
