/*
 * Binds each replaceable function to its real counterpart at start-up, so callers reach the Qt
 * dialogs and the event loop only through these three variables.
 */
#include "setup/seams.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace qb::setup {

std::function<void(QWidget*, MessageKind, const QString&)> showMessageBox = showRealMessageBox;
std::function<QString(QWidget*, const QString&)> pickFolder = pickRealFolder;
std::function<void(int)> endProgram = endRealProgram;

void showRealMessageBox(QWidget* parent, MessageKind kind, const QString& text) {
    const QMessageBox::Icon icon =
        kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Blocks in a local event loop, so a caller that shows several messages presents them one
    // after another.
    box.exec();
}

QString pickRealFolder(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly);
}

void endRealProgram(int exitCode) {
    QCoreApplication::exit(exitCode);
}

} // namespace qb::setup
