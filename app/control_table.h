#pragma once

#include "app/error_handler.h"
#include "app/help.h"

#include <QAbstractButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <span>
#include <string_view>

namespace qb::app {

// The kinds of control a window's table can hold.
enum class ControlKind {
    flatPictureButton, // a speed button: flat until the mouse is over it, with a picture
    pictureButton,     // a raised button with a picture
    textButton,        // a raised button with a caption, sized to the button rather than the text
    button,            // a push button with its caption
    label,
    edit,     // a one-line text box; the caption is its text
    checkBox, // the caption is its text
    group,    // a frame with the caption as its title
    bar,      // a grey bar
    driveList,
    folderList,
    fileList,
    gauge,
    statusBar,
};

// The picture of a picture button: one symbol drawn in one colour. No symbol, no picture.
struct Picture {
    std::string_view symbol;
    Qt::GlobalColor color = Qt::black;
};

// One control of a window: its object name, kind, place (left, top, width, height), caption,
// hint, help context (0 for none: F1 then asks the parent), picture, the pixel size of its
// font (0 for the window's font) and the handler its click starts (null for none; only
// buttons and check boxes are clicked).
template <typename Form> struct ControlRow {
    const char* name;
    ControlKind kind;
    QRect place;
    std::string_view caption;
    std::string_view hint;
    int helpContext;
    Picture picture;
    int fontPixels;
    void (Form::*handler)();
};

QString fromUtf8(std::string_view text);
// `text` as the windows show it: translated under `context` into the windows' language
// (toolkit/language.h), or as it is, the windows' texts being written in Russian.
QString uiText(const char* context, std::string_view text);

// A new control of `kind` in `parent`, with the settings its kind always has.
QWidget* newControl(ControlKind kind, QWidget* parent);
// Puts `caption` where the control shows it: a button's or label's text, an edit box's
// contents, a group's title.
void setCaption(QWidget* control, const QString& caption);
void setPicture(QWidget* control, const Picture& picture);
// Gives the control a font of its own size, in the classic dialog face where the system has it,
// else in one of the faces of Arial's widths: the captions were placed for that face's widths,
// and the toolkit's default face is wider and would cut them.
void setFontPixels(QWidget* control, int pixels);

// Makes the control of `row` in `parent` and connects its handler on `form`; returns it. Its
// caption and hint are translated under `context` (the table marks them with QT_TRANSLATE_NOOP).
template <typename Form>
QWidget* createControl(Form* form, QWidget* parent, const ControlRow<Form>& row,
                       const char* context) {
    QWidget* control = newControl(row.kind, parent);
    control->setObjectName(QString::fromLatin1(row.name));
    control->setGeometry(row.place);
    setCaption(control, uiText(context, row.caption));
    control->setToolTip(uiText(context, row.hint));
    if (row.helpContext != 0) {
        setHelpContext(control, row.helpContext);
    }
    if (!row.picture.symbol.empty()) {
        setPicture(control, row.picture);
    }
    if (row.fontPixels != 0) {
        setFontPixels(control, row.fontPixels);
    }
    if (row.handler != nullptr) {
        onCommand(qobject_cast<QAbstractButton*>(control), &QAbstractButton::clicked, form,
                  row.handler);
    }
    return control;
}

// Makes the controls of `rows` in table order, which is also the order the Tab key visits
// them in and the order in which they lie on top of each other.
template <typename Form>
void createControls(Form* form, QWidget* parent, std::span<const ControlRow<Form>> rows,
                    const char* context) {
    for (const ControlRow<Form>& row : rows) {
        createControl(form, parent, row, context);
    }
}

// The control named `name` directly inside `parent`, which must be of type T.
template <typename T> T* controlNamed(const QWidget* parent, const char* name) {
    T* control = parent->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

} // namespace qb::app
