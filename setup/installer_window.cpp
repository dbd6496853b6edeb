#include "setup/installer_window.h"

#include "setup/folder_copy.h"
#include "setup/seams.h"
#include "setup/shortcuts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb::setup {

namespace {

template <typename Control>
Control* place(QWidget* form, const char* name, const QString& text, const QRect& geometry) {
    auto* control = new Control(text, form);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// A push button that neither Enter nor Esc triggers.
QPushButton* placeButton(QWidget* form, const char* name, const QString& text,
                         const QRect& geometry) {
    auto* button = place<QPushButton>(form, name, text, geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm1::TForm1(const QString& sourceFolder, QWidget* parent)
    : QWidget(parent), sourceFolder_(sourceFolder) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Программа установки Quillbrook"));
    QFont designFont = font();
    designFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    designFont.setPixelSize(11);
    setFont(designFont);
    setFixedSize(349, 162);
    move(305, 204);
    setWindowOpacity(1.0);

    Label1 = place<QLabel>(this, "Label1", QStringLiteral("Укажите путь установки:"),
                           QRect(0, 24, 128, 13));
    Edit1 = place<QLineEdit>(this, "Edit1", QDir::homePath() + QStringLiteral("/Quillbrook/"),
                             QRect(0, 40, 273, 21));
    Button1 = placeButton(this, "Button1", QStringLiteral("Продолжить"), QRect(192, 136, 75, 25));
    Button2 = placeButton(this, "Button2", QStringLiteral("Отмена"), QRect(272, 136, 75, 25));
    Button3 = placeButton(this, "Button3", QStringLiteral("Просмотр"), QRect(272, 40, 75, 25));
    CheckBox3 = place<QCheckBox>(this, "CheckBox3", QStringLiteral("Shortcut on the Desktop"),
                                 QRect(0, 70, 153, 17));
    CheckBox2 = place<QCheckBox>(this, "CheckBox2", QStringLiteral("Shortcut in the Startmenu"),
                                 QRect(0, 118, 161, 17));
    CheckBox1 = place<QCheckBox>(this, "CheckBox1",
                                 QStringLiteral("Shortcut in the Quckick launch toolbar"),
                                 QRect(0, 94, 209, 17));

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, CheckBox3);
    setTabOrder(CheckBox3, CheckBox2);
    setTabOrder(CheckBox2, CheckBox1);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

void TForm1::Button1Click() {
    // The installation is finished only over a complete copy; otherwise the window stays, with
    // the failures reported, for another folder or for Cancel.
    const CopyResult copy = copyFolderContents(this, sourceFolder_, Edit1->text());
    if (copy == CopyResult::incomplete)
        showMessageBox(this, MessageKind::Error,
                       QStringLiteral("Установка не завершена: не все файлы скопированы в %1.")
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
    const QString folder = pickFolder(this, QStringLiteral("Выберите директорию"));
    if (!folder.isEmpty())
        Edit1->setText(folder);
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    endProgram(0);
}

} // namespace qb::setup
