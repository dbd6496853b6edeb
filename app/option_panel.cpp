#include "app/option_panel.h"

#include "app/control_table.h"
#include "options/property_table.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace qb::app {

namespace {

// The switches of "Устранить:", top to bottom.
struct RemoveBox {
    const char* name;
    std::string_view caption;
    bool CleaningOptions::*member;
    std::string_view hint;
};
constexpr RemoveBox kRemoveBoxes[] = {
    {"CheckBox17", QT_TRANSLATE_NOOP("qb::app::OptionPanel", "переопределение стилей"),
     &CleaningOptions::removeStyleOverrides, ""},
    {"CheckBox5",
     QT_TRANSLATE_NOOP("qb::app::OptionPanel", "переопределение стилей (кроме таблиц)"),
     &CleaningOptions::removeStyleOverridesExceptTables, ""},
    {"CheckBox29", QT_TRANSLATE_NOOP("qb::app::OptionPanel", "импортирование стилей"),
     &CleaningOptions::removeStyleImports, ""},
    {"CheckBox18",
     QT_TRANSLATE_NOOP("qb::app::OptionPanel", "использование дескрипторов <span> и <div>"),
     &CleaningOptions::removeSpanDiv,
     QT_TRANSLATE_NOOP("qb::app::OptionPanel",
                       "данные дескрипторы позволяют применять к конкретным элементам атрибуты "
                       "форматирования текста")},
};

// The translation context of the property table's texts (options/property_table.cpp).
constexpr const char* kPropertyContext = "qb::PropertySwitch";

// The property groups of the two columns of "Существенные атрибуты:": the font, colour, text
// and classification groups on the left, the box properties (the longest group) on the right,
// with "все элементы" below them.
constexpr std::array<PropertyGroup, 4> kLeftGroups{
    PropertyGroup::font, PropertyGroup::colorAndBackground, PropertyGroup::text,
    PropertyGroup::classification};
constexpr std::array<PropertyGroup, 1> kRightGroups{PropertyGroup::box};

// The font of the option boxes: small and, where the system has a narrow face, semi-condensed,
// so that the longest captions fit the two columns of the group.
QFont optionFont(const QFont& base, int pixelSize, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setStretch(QFont::SemiCondensed);
    font.setBold(bold);
    return font;
}

int widest(const std::vector<QWidget*>& column) {
    int width = 0;
    for (QWidget* widget : column) {
        width = std::max(width, widget->sizeHint().width());
    }
    return width;
}

// Places the controls of a column one below the other from `top`, each `height` high; returns
// the bottom of the column.
int stack(const std::vector<QWidget*>& column, int left, int top, int width, int height) {
    for (QWidget* widget : column) {
        widget->setGeometry(left, top, width, height);
        top += height;
    }
    return top;
}

// Lays out the two columns of `group` and the latch below the right one. Each column is as wide
// as its longest caption; the font (bold for the group labels and the latch) shrinks until both
// fit the group.
void placePropertyColumns(QGroupBox* group, const QFont& base, const std::vector<QWidget*>& left,
                          const std::vector<QWidget*>& right, QCheckBox* latch) {
    constexpr int kMargin = 6;
    constexpr int kGap = 6;
    constexpr int kTop = 18;
    constexpr int kRow = 14;
    const int innerWidth = group->width() - 2 * kMargin - kGap;
    int leftWidth = 0;
    for (int pixelSize = 12; pixelSize >= 9; --pixelSize) {
        for (const std::vector<QWidget*>* column : {&left, &right}) {
            for (QWidget* widget : *column) {
                widget->setFont(optionFont(base, pixelSize, qobject_cast<QLabel*>(widget)));
            }
        }
        latch->setFont(optionFont(base, pixelSize, true));
        leftWidth = widest(left);
        if (leftWidth + widest(right) <= innerWidth) {
            break;
        }
    }
    leftWidth = std::max(leftWidth, innerWidth - widest(right));
    stack(left, kMargin, kTop, leftWidth, kRow);
    const int rightLeft = kMargin + leftWidth + kGap;
    const int rightWidth = group->width() - kMargin - rightLeft;
    const int rightBottom = stack(right, rightLeft, kTop, rightWidth, kRow);
    latch->setGeometry(rightLeft, rightBottom + kRow, rightWidth, kRow + 4);
}

} // namespace

OptionPanel::OptionPanel(QGroupBox* properties, QGroupBox* removals) {
    buildPropertyBoxes(properties);
    buildRemoveBoxes(removals);
    showOptions();
}

QCheckBox* OptionPanel::optionBox(const QString& name, QWidget* parent, const QString& caption,
                                  bool CleaningOptions::*member) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    boxes_[box] = member;
    connect(box, &QCheckBox::clicked, this,
            [this, box, member](bool checked) { boxClicked(box, member, checked); });
    return box;
}

void OptionPanel::boxClicked(QCheckBox* box, bool CleaningOptions::*member, bool checked) {
    options_.*member = checked;
    if (box == CheckBox28) {
        CheckBox28Click();
    } else if (member == &CleaningOptions::removeStyleOverridesExceptTables) {
        CheckBox5Click();
    } else if (member == &CleaningOptions::removeStyleOverrides) {
        CheckBox17Click();
    }
    showOptions();
}

void OptionPanel::buildPropertyBoxes(QGroupBox* group) {
    // Each property group is a bold label (Label2, Label3, ...) over its boxes.
    int labelNumber = 2;
    const auto column = [&](std::span<const PropertyGroup> groups) {
        std::vector<QWidget*> controls;
        for (PropertyGroup propertyGroup : groups) {
            auto* label = new QLabel(uiText(kPropertyContext, groupLabel(propertyGroup)), group);
            label->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
            controls.push_back(label);
            for (const PropertySwitch& property : propertySwitches()) {
                if (property.group == propertyGroup) {
                    QCheckBox* box =
                        optionBox(QStringLiteral("CheckBox%1").arg(property.box), group,
                                  uiText(kPropertyContext, property.caption), property.member);
                    box->setToolTip(uiText(kPropertyContext, property.hint));
                    controls.push_back(box);
                }
            }
        }
        return controls;
    };
    const std::vector<QWidget*> left = column(kLeftGroups);
    const std::vector<QWidget*> right = column(kRightGroups);
    CheckBox28 = optionBox(QStringLiteral("CheckBox28"), group, tr("все элементы"),
                           &CleaningOptions::keepAllProperties);
    CheckBox28->installEventFilter(this);
    // The window's font, which the group has taken over.
    placePropertyColumns(group, group->font(), left, right, CheckBox28);
}

void OptionPanel::buildRemoveBoxes(QGroupBox* group) {
    constexpr int kMargin = 6;
    constexpr int kRow = 14;
    group->setFont(optionFont(group->font(), 11));
    // The group is only 73 pixels high: its title sits on the frame line, as the classic
    // group boxes draw it, so that four rows fit below it.
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
    int top = group->height() - 4 * kRow - 3;
    for (const RemoveBox& entry : kRemoveBoxes) {
        QCheckBox* box =
            optionBox(QString::fromLatin1(entry.name), group,
                      uiText(staticMetaObject.className(), entry.caption), entry.member);
        box->setToolTip(uiText(staticMetaObject.className(), entry.hint));
        box->setGeometry(kMargin, top, group->width() - 2 * kMargin, kRow);
        top += kRow;
    }
}

void OptionPanel::setOptions(const qb::CleaningOptions& options) {
    options_ = options;
    showOptions();
}

void OptionPanel::showOptions() {
    for (const auto& [box, member] : boxes_) {
        const QSignalBlocker quiet(box);
        box->setChecked(options_.*member);
    }
}

bool OptionPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckBox28 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        CheckBox28Click();
        showOptions();
    }
    return QObject::eventFilter(watched, event);
}

void OptionPanel::CheckBox28Click() {
    selectAllProperties(options_);
}

void OptionPanel::CheckBox5Click() {
    exceptTablesClicked(options_);
}

void OptionPanel::CheckBox17Click() {
    overridesClicked(options_);
}

void OptionPanel::useAllProperties() {
    qb::useAllProperties(options_);
    showOptions();
}

void OptionPanel::removeImportedStyles() {
    qb::removeImportedStyles(options_);
    showOptions();
}

} // namespace qb::app
