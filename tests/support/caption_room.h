#pragma once

// Whether the captions of a window's controls fit: each caption's width in its control's font,
// against the room its control leaves for it as the control's style lays it out.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QWidget>

namespace qb::test {

struct CaptionRoom {
    QString text;
    int width = 0; // the caption's width in pixels, in the control's font
    int room = 0;  // the width the control leaves for it
};

// The width of the caption's visible text: spaces at its end show nothing and may be cut.
inline int captionWidth(const QWidget* control, QString text) {
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return QFontMetrics(control->font()).size(Qt::TextShowMnemonic, text).width();
}

inline QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The room of a check box's text: the part of the box that its indicator and spacing leave.
inline int checkBoxRoom(const QCheckBox* box) {
    const QStyleOptionButton option = buttonOption(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}

inline int pushButtonRoom(const QPushButton* button) {
    const QStyleOptionButton option = buttonOption(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

inline int toolButtonRoom(const QToolButton* button) {
    return button->contentsRect().width() -
           2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// The room of a group's title: from where the style puts the title to the group's right edge.
inline int groupTitleRoom(const QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = group->alignment();
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    return group->rect().right() + 1 - label.left();
}

// The caption of `control` and its room; an empty text for a control that shows no caption.
inline CaptionRoom captionRoom(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return {label->text(), captionWidth(label, label->text()), label->contentsRect().width()};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        return {box->text(), captionWidth(box, box->text()), checkBoxRoom(box)};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return {button->text(), captionWidth(button, button->text()), pushButtonRoom(button)};
    }
    if (const auto* button = qobject_cast<const QToolButton*>(control)) {
        return {button->text(), captionWidth(button, button->text()), toolButtonRoom(button)};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return {group->title(), captionWidth(group, group->title()), groupTitleRoom(group)};
    }
    return {};
}

// Every caption in `window` that is wider than its room, as: name "text" needs W, has R.
inline QStringList cutCaptions(const QWidget* window) {
    QStringList cut;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const CaptionRoom caption = captionRoom(control);
        if (!caption.text.isEmpty() && caption.width > caption.room) {
            cut.append(QStringLiteral("%1 \"%2\" needs %3, has %4")
                           .arg(control->objectName(), caption.text)
                           .arg(caption.width)
                           .arg(caption.room));
        }
    }
    return cut;
}

} // namespace qb::test
