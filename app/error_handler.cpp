#include "app/error_handler.h"

#include "app/error_reasons.h"
#include "app/message_box.h"

#include <QCoreApplication>
#include <stdexcept>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct ErrorHandlerTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::ErrorHandlerTexts)
};

bool isConversionError(const std::exception& error) {
    // std::stoi and its kin report a text that is no number, or one too big, with these two.
    return dynamic_cast<const std::invalid_argument*>(&error) != nullptr ||
           dynamic_cast<const std::out_of_range*>(&error) != nullptr;
}

QString errorReportText(const std::exception& error) {
    if (isConversionError(error)) {
        return ErrorHandlerTexts::tr("Извините, произошла непредвиденная ошибка.");
    }
    QString text = errorMessage(error);
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        text += QLatin1Char('.');
    }
    return text;
}

void reportError(const std::exception& error, const QString& more) {
    QString text = errorReportText(error);
    if (!more.isEmpty()) {
        text += QLatin1Char('\n') + more;
    }
    messageBox(isConversionError(error) ? MessageKind::Plain : MessageKind::Error, text);
}

void runCommand(QObject* sender, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        auto* app = qobject_cast<QuillbrookApplication*>(QCoreApplication::instance());
        if (app == nullptr || !app->errorHandler) {
            // Rethrows the same object, so its dynamic type survives for the casts in
            // isConversionError and errorMessage.
            throw;
        }
        app->errorHandler(sender, error);
    }
}

QuillbrookApplication::QuillbrookApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuillbrookApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (errorHandler) {
            errorHandler(receiver, error);
        }
        // Without a handler the exception ends here, and the event counts as not handled.
        return false;
    }
}

} // namespace qb::app
