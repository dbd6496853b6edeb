#pragma once

#include "options/cleaning_options.h"

#include <QObject>
#include <map>

class QCheckBox;
class QGroupBox;
class QWidget;

namespace qb::app {

// The cleaning options of the main window: the record, the property switches in two columns of
// "Существенные атрибуты:" with the latch "все элементы" below them, and the four switches of
// "Устранить:". The two groups lie apart in the window, with the folder and file lists between
// them, so the panel fills the two group boxes that the window's control table made rather than
// framing them in a widget of its own; the boxes are the groups' children.
//
// A click on a box stores its new state in the record, runs the interlocks of that box and shows
// the whole record again; the latch's interlock also runs when the focus enters or leaves it.
class OptionPanel : public QObject {
    Q_OBJECT
  public:
    // Fills `properties` and `removals`, which keep their places and sizes, and shows the record.
    OptionPanel(QGroupBox* properties, QGroupBox* removals);

    qb::CleaningOptions& options() noexcept { return options_; }
    // Puts a whole record in place and shows it in the boxes.
    void setOptions(const qb::CleaningOptions& options);
    // Shows the record in the boxes, raising no events.
    void showOptions();

    // The interlocks of CheckBox28 (the latch), CheckBox5 and CheckBox17, on the record only:
    // the boxes show them when the record is shown next.
    void CheckBox28Click();
    void CheckBox5Click();
    void CheckBox17Click();
    // "использовать все атрибуты" and "удалить импортируемые стили": change the record and show it.
    void useAllProperties();
    void removeImportedStyles();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The property switches in two columns, with "все элементы".
    void buildPropertyBoxes(QGroupBox* group);
    // The four switches of "Устранить:".
    void buildRemoveBoxes(QGroupBox* group);
    QCheckBox* optionBox(const QString& name, QWidget* parent, const QString& caption,
                         bool CleaningOptions::*member);
    // A click on `box`, whose new state is `checked`.
    void boxClicked(QCheckBox* box, bool CleaningOptions::*member, bool checked);

    qb::CleaningOptions options_;
    std::map<QCheckBox*, bool CleaningOptions::*> boxes_;
    QCheckBox* CheckBox28 = nullptr;
};

} // namespace qb::app
