#include "app/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct MessageBoxTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::MessageBoxTexts)
};

std::function<MessageAnswer(MessageKind, const QString&)> messageBox = showRealMessageBox;

MessageAnswer showRealMessageBox(MessageKind kind, const QString& text) {
    const QMessageBox::Icon icon =
        kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    // No parent: the box is centred on the screen rather than on a window.
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    QPushButton* stop = nullptr;
    if (kind == MessageKind::Stoppable) {
        // Only a click (or its Alt key) stops: Enter, Esc and closing the box go on.
        stop = box.addButton(MessageBoxTexts::tr("&Остановить"), QMessageBox::RejectRole);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    return stop != nullptr && box.clickedButton() == stop ? MessageAnswer::stop : MessageAnswer::ok;
}

void ShowMessage(const QString& text) {
    messageBox(MessageKind::Plain, text);
}

QString coreMessage(std::string_view utf8Text) {
    const QByteArray source(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
    return QCoreApplication::translate("qb::Messages", source.constData());
}

void ShowMessage(std::string_view utf8Text) {
    ShowMessage(coreMessage(utf8Text));
}

} // namespace qb::app
