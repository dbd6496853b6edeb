#include "app/control_table.h"

#include "app/file_list.h"
#include "app/folder_lists.h"
#include "app/pictures.h"
#include "app/pie_gauge.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace qb::app {

namespace {

constexpr QSize kPictureSize(24, 24);

// A flat button gets auto-raise, which draws its frame only while the mouse is over it.
QToolButton* toolButton(QWidget* parent, bool flat) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(flat);
    button->setIconSize(kPictureSize);
    return button;
}

QFrame* greyBar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    // Without this a plain frame leaves its background unpainted, and the grey set below would not
    // show.
    bar->setAutoFillBackground(true);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    bar->setPalette(grey);
    return bar;
}

QStatusBar* statusBar(QWidget* parent) {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    return bar;
}

// `font` in the classic dialog face, else in one of the faces of Arial's widths, `pixels` high.
QFont dialogFont(QFont font, int pixels) {
    // Families are tried in this order, so the later ones serve only where the earlier are not
    // installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QString fromUtf8(std::string_view text) {
    // The length is passed because a string_view need not end in a NUL; it counts bytes, so
    // "выйти" is 10 bytes but 5 characters.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString uiText(const char* context, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const QByteArray source(text.data(), static_cast<qsizetype>(text.size()));
    return QCoreApplication::translate(context, source.constData());
}

// The parent owns the new widget and deletes it with itself. Each enumerator needs its own case
// here, as createControl uses the result without a null check.
QWidget* newControl(ControlKind kind, QWidget* parent) {
    switch (kind) {
    case ControlKind::flatPictureButton:
        return toolButton(parent, true);
    case ControlKind::pictureButton:
        return toolButton(parent, false);
    case ControlKind::textButton:
        return new QToolButton(parent);
    case ControlKind::button:
        return new QPushButton(parent);
    case ControlKind::label:
        return new QLabel(parent);
    case ControlKind::edit:
        return new QLineEdit(parent);
    case ControlKind::checkBox:
        return new QCheckBox(parent);
    case ControlKind::group:
        return new QGroupBox(parent);
    case ControlKind::bar:
        return greyBar(parent);
    case ControlKind::driveList:
        return new DriveComboBox(parent);
    case ControlKind::folderList:
        return new DirectoryListBox(parent);
    case ControlKind::fileList:
        return new FileListBox(parent);
    case ControlKind::gauge:
        return new PieGauge(parent);
    case ControlKind::statusBar:
        return statusBar(parent);
    }
    return nullptr;
}

void setCaption(QWidget* control, const QString& caption) {
    // QAbstractButton covers tool buttons, push buttons and check boxes alike. A control that
    // matches none of these casts is left unchanged.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(caption);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(caption);
    }
}

void setPicture(QWidget* control, const Picture& picture) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setIcon(symbolPicture(fromUtf8(picture.symbol), picture.color));
    }
}

void setFontPixels(QWidget* control, int pixels) {
    // Starts from the control's present font, so that traits such as weight are kept and only
    // family and size change.
    control->setFont(dialogFont(control->font(), pixels));
}

} // namespace qb::app
