#include "app/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace qb::app {

std::function<void(MessageKind, const QString&)> messageBox = showRealMessageBox;

void showRealMessageBox(MessageKind kind, const QString& text) {
    const QMessageBox::Icon icon =
        kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    // No parent: the box is centred on the screen rather than on a window.
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}

void ShowMessage(const QString& text) {
    messageBox(MessageKind::Plain, text);
}

void ShowMessage(std::string_view utf8Text) {
    ShowMessage(QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

} // namespace qb::app
