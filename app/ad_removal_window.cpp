#include "app/ad_removal_window.h"

#include "adremover/ad_texts.h"
#include "app/command_thread.h"
#include "app/control_table.h"
#include "app/window_turns.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace qb::app {

namespace {

using enum ControlKind;

// The window's controls in Tab order. The angle brackets show that each marker is written
// between "<" and ">". The window's help context covers every control.
// clang-format off
constexpr ControlRow<TForm2> kControls[] = {
    // name     kind    place               caption                hint help picture font handler
    {"Label1",  label,  {2, 5, 62, 22},     QT_TRANSLATE_NOOP("qb::app::TForm2", "начало:   "),          "",  0,   {},     16,  nullptr},
    {"Label2",  label,  {67, 3, 12, 24},    "<",                   "",  0,   {},     20,  nullptr},
    {"Edit1",   edit,   {80, 6, 130, 21},   qb::kDefaultStartText, "",  0,   {},     0,   nullptr},
    {"Label3",  label,  {212, 3, 14, 24},   ">",                   "",  0,   {},     20,  nullptr},
    {"Label4",  label,  {2, 35, 62, 22},    QT_TRANSLATE_NOOP("qb::app::TForm2", "конец:"),              "",  0,   {},     16,  nullptr},
    {"Label5",  label,  {67, 33, 12, 24},   "<",                   "",  0,   {},     20,  nullptr},
    {"Edit2",   edit,   {80, 36, 130, 21},  qb::kDefaultEndText,   "",  0,   {},     0,   nullptr},
    {"Label6",  label,  {212, 33, 14, 24},  ">",                   "",  0,   {},     20,  nullptr},
    {"Button1", button, {8, 66, 100, 25},   QT_TRANSLATE_NOOP("qb::app::TForm2", "удалить"),             "",  0,   {},     0,   &TForm2::Button1Click},
    {"Button2", button, {119, 66, 100, 25}, QT_TRANSLATE_NOOP("qb::app::TForm2", "выйти"),               "",  0,   {},     0,   &TForm2::Button2Click},
};
// clang-format on

} // namespace

TForm2::TForm2(QWidget* mainWindow, FileListBox* fileList)
    : mainWindow_(mainWindow), commands_(this, fileList) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Удалить рекламу"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(227, 97);
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setHelpContext(this, 9);

    createControls<TForm2>(this, this, kControls, staticMetaObject.className());
    Edit1_ = controlNamed<QLineEdit>(this, "Edit1");
    Edit2_ = controlNamed<QLineEdit>(this, "Edit2");
}

void TForm2::Button1Click() {
    // The markers are compared with the pages' bytes, as a page in UTF-8 or in Windows-1251
    // writes them.
    commands_.removeAds(
        qb::adMarkersFromUtf8(Edit1_->text().toStdString(), Edit2_->text().toStdString()));
}

void TForm2::Button2Click() {
    returnTo(mainWindow_, this);
}

void TForm2::closeEvent(QCloseEvent* event) {
    if (commandRunning()) {
        event->ignore(); // the window stays until the command is over
        return;
    }
    // The window manager may offer a close button or key anyway: closing by it is "выйти".
    if (event->spontaneous() && isVisible()) {
        returnTo(mainWindow_, this);
    }
    QWidget::closeEvent(event);
}

} // namespace qb::app
