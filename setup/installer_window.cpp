#include "setup/installer_window.h"

#include "setup/folder_copy.h"
#include "setup/seams.h"
#include "setup/shortcuts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb::setup {

namespace {

enum class Kind { label, edit, button, checkBox };
using enum Kind;

// One control of the window: object name, kind, place (left, top, width, height), text and the
// handler its click starts (null for none).
struct ControlRow {
    const char* name;
    Kind kind;
    QRect place;
    const char* text;
    void (TForm1::*click)();
};

// The controls in Tab order, which is the order they are made in. On screen the check boxes run
// desktop, quick launch, start menu from top to bottom. The folder field's text is the user's
// home folder, filled in when the window is made.
// clang-format off
constexpr ControlRow kControls[] = {
    // name       kind      place               text                                      click
    {"Label1",    label,    {0, 24, 128, 13},   QT_TRANSLATE_NOOP("qb::setup::TForm1", "Укажите путь установки:"),                nullptr},
    {"Edit1",     edit,     {0, 40, 273, 21},   "",                                       nullptr},
    {"Button1",   button,   {192, 136, 75, 25}, QT_TRANSLATE_NOOP("qb::setup::TForm1", "Продолжить"),                             &TForm1::Button1Click},
    {"Button2",   button,   {272, 136, 75, 25}, QT_TRANSLATE_NOOP("qb::setup::TForm1", "Отмена"),                                 &TForm1::Button2Click},
    {"Button3",   button,   {272, 40, 75, 25},  QT_TRANSLATE_NOOP("qb::setup::TForm1", "Просмотр"),                               &TForm1::Button3Click},
    {"CheckBox3", checkBox, {0, 70, 153, 17},   QT_TRANSLATE_NOOP("qb::setup::TForm1", "Shortcut on the Desktop"),                nullptr},
    {"CheckBox2", checkBox, {0, 118, 161, 17},  QT_TRANSLATE_NOOP("qb::setup::TForm1", "Shortcut in the Startmenu"),              nullptr},
    {"CheckBox1", checkBox, {0, 94, 209, 17},   QT_TRANSLATE_NOOP("qb::setup::TForm1", "Shortcut in the Quick launch toolbar"),    nullptr},
};
// clang-format on

// A push button that neither Enter nor Esc triggers.
QPushButton* plainButton(const QString& text, QWidget* form) {
    auto* button = new QPushButton(text, form);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* newControl(Kind kind, const QString& text, QWidget* form) {
    switch (kind) {
    case label:
        return new QLabel(text, form);
    case edit:
        return new QLineEdit(text, form);
    case button:
        return plainButton(text, form);
    case checkBox:
        return new QCheckBox(text, form);
    }
    return nullptr;
}

void createControls(TForm1* form) {
    for (const ControlRow& row : kControls) {
        QWidget* control = newControl(
            row.kind, QCoreApplication::translate(TForm1::staticMetaObject.className(), row.text),
            form);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.place);
        if (row.click != nullptr) {
            QObject::connect(static_cast<QPushButton*>(control), &QPushButton::clicked, form,
                             row.click);
        }
    }
}

// The window's font: the classic 8-point dialog face where the system has it, else one of the
// faces of Arial's widths, which hold the captions in the places made for that face (the
// toolkit's default face is wider and would cut them).
QFont dialogFont(QFont font) {
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    font.setPixelSize(11);
    return font;
}

template <typename Control> Control* controlNamed(const QWidget* form, const char* name) {
    return form->findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

TForm1::TForm1(const QString& sourceFolder, QWidget* parent)
    : QWidget(parent), sourceFolder_(sourceFolder) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Программа установки Quillbrook"));
    setFont(dialogFont(font()));
    setFixedSize(349, 162);
    move(305, 204);
    setWindowOpacity(1.0);

    createControls(this);
    Edit1 = controlNamed<QLineEdit>(this, "Edit1");
    CheckBox1 = controlNamed<QCheckBox>(this, "CheckBox1");
    CheckBox2 = controlNamed<QCheckBox>(this, "CheckBox2");
    CheckBox3 = controlNamed<QCheckBox>(this, "CheckBox3");
    Edit1->setText(QDir::homePath() + QStringLiteral("/Quillbrook/"));
    Edit1->setFocus();
}

void TForm1::Button1Click() {
    // The installation is finished only over a complete copy; otherwise the window stays, with
    // the failures reported, for another folder or for Cancel. A folder that cannot be created
    // has been reported as such, in one box.
    const CopyResult copy = copyFolderContents(this, sourceFolder_, Edit1->text());
    if (copy == CopyResult::incomplete)
        showMessageBox(this, MessageKind::Error,
                       tr("Установка не завершена: не все файлы скопированы в %1.")
                           .arg(QDir::toNativeSeparators(Edit1->text())));
    if (copy != CopyResult::complete)
        return;
    FinishInstallation(this, InstallChoices{Edit1->text(), CheckBox1->isChecked(),
                                            CheckBox3->isChecked(), CheckBox2->isChecked()});
}

void TForm1::Button2Click() {
    endProgram(0);
}

void TForm1::Button3Click() {
    const QString folder = pickFolder(this, tr("Выберите директорию"));
    if (!folder.isEmpty())
        Edit1->setText(folder);
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    endProgram(0);
}

} // namespace qb::setup
