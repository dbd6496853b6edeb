/*
 * Words the message about a program that failed at once, and wraps it in a callback that queues
 * the message box on the application object's thread.
 */
#include "app/program_failure.h"

#include "app/message_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct ProgramFailureTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::ProgramFailureTexts)
};

QString quickFailureText(const QString& file, const QString& program, int exitStatus) {
    return ProgramFailureTexts::tr(
               "Не удалось открыть «%1»: программа %2 завершилась с ошибкой (код %3).")
        .arg(file, program)
        .arg(exitStatus);
}

qb::QuickFailure quickFailureReport(const QString& file) {
    return [file](const std::filesystem::path& program, int exitStatus) {
        // With no application object there is nothing to queue the box on, so the failure goes
        // unreported.
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) {
            return;
        }
        const QString text =
            quickFailureText(file, QFile::decodeName(program.filename().c_str()), exitStatus);
        // The text is captured by value because the queued call runs after this callback may have
        // returned.
        QMetaObject::invokeMethod(
            application, [text] { messageBox(MessageKind::Error, text); }, Qt::QueuedConnection);
    };
}

} // namespace qb::app
