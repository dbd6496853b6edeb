/*
 * Holds the constant table that ties each CSS property the cleaner can keep to its check box,
 * window texts, group, default and field in CleaningOptions, and gives read-only ways into it.
 * Every row carries a pointer to member, so code that walks the table can read or set the switches
 * without naming their fields: the CleaningOptions constructor writes the defaults this way, and
 * selectAllProperties() switches them all on. The lookups lead from a property name or a box
 * number to a row, whose member the caller then applies to its own options. Nothing here changes
 * at run time, so the functions need no lock and no order of calls.
 */
#include "options/property_table.h"

#include <array>

// The window texts of the switches, marked for the desktop program's translation: Qt's lupdate
// reads QB_UI_TEXT as QT_TRANSLATE_NOOP (cmake/translations.cmake). The core has no Qt: here
// the mark is the text itself.
#define QB_UI_TEXT(context, text) text

namespace qb {

namespace {

using G = PropertyGroup;
using O = CleaningOptions;

// Ascending box number. Boxes 5, 9, 17, 18, 23, 24, 28 and 29 are other switches and keep no
// property, so they do not appear here.
constexpr std::array<PropertySwitch, kPropertySwitchCount> kSwitches{{
    {1, "font-family", QB_UI_TEXT("qb::PropertySwitch", "семейство"),
     QB_UI_TEXT("qb::PropertySwitch",
                "атрибут font-family, значением которого является семейство шрифтов"),
     G::font, true, &O::keepFontFamily},
    {2, "font-size", QB_UI_TEXT("qb::PropertySwitch", "размер"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут font-size"), G::font, true, &O::keepFontSize},
    {3, "margin-right", QB_UI_TEXT("qb::PropertySwitch", "правая граница"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут margin-right"), G::box, false, &O::keepMarginRight},
    {4, "font-style", QB_UI_TEXT("qb::PropertySwitch", "начертание"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут font-style"), G::font, true, &O::keepFontStyle},
    {6, "color", QB_UI_TEXT("qb::PropertySwitch", "цвет"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут color"), G::colorAndBackground, false,
     &O::keepColor},
    {7, "background", QB_UI_TEXT("qb::PropertySwitch", "свойства фона в целом"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background"), G::colorAndBackground, true,
     &O::keepBackground},
    {8, "word-spacing", QB_UI_TEXT("qb::PropertySwitch", "установка интервалов"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут word-spacing"), G::text, false, &O::keepWordSpacing},
    {10, "text-decoration", QB_UI_TEXT("qb::PropertySwitch", "оформление текста"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут text-decoration"), G::text, false,
     &O::keepTextDecoration},
    {11, "vertical-align", QB_UI_TEXT("qb::PropertySwitch", "вертикальное выравнивание текста"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут vertical-align"), G::text, true,
     &O::keepVerticalAlign},
    {12, "text-align", QB_UI_TEXT("qb::PropertySwitch", "выравнивание текста"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут text-align"), G::text, true, &O::keepTextAlign},
    {13, "text-indent", QB_UI_TEXT("qb::PropertySwitch", "абзацный отступ"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут text-indent"), G::text, true, &O::keepTextIndent},
    {14, "margin", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"граница\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут margin"), G::box, true, &O::keepMargin},
    {15, "list-style", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"перечень\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут 'list-style'"), G::classification, true,
     &O::keepListStyle},
    {16, "white-space", QB_UI_TEXT("qb::PropertySwitch", "установка пробелов"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут white-space"), G::classification, false,
     &O::keepWhiteSpace},
    {19, "background-repeat", QB_UI_TEXT("qb::PropertySwitch", "повтор рисунка фона"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background-repeat"), G::colorAndBackground, false,
     &O::keepBackgroundRepeat},
    {20, "background-image", QB_UI_TEXT("qb::PropertySwitch", "рисунок фона"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background-image"), G::colorAndBackground, false,
     &O::keepBackgroundImage},
    {21, "font-variant", QB_UI_TEXT("qb::PropertySwitch", "вариант"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут font-variant"), G::font, false, &O::keepFontVariant},
    {22, "font-weight", QB_UI_TEXT("qb::PropertySwitch", "вес"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут font-weight"), G::font, false, &O::keepFontWeight},
    {25, "font", QB_UI_TEXT("qb::PropertySwitch", "шрифт"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут font"), G::font, true, &O::keepFont},
    {26, "background-color", QB_UI_TEXT("qb::PropertySwitch", "цвет обоев"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background-color"), G::colorAndBackground, false,
     &O::keepBackgroundColor},
    {27, "background-position", QB_UI_TEXT("qb::PropertySwitch", "положение фона"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background-position"), G::colorAndBackground, false,
     &O::keepBackgroundPosition},
    {30, "background-attachment", QB_UI_TEXT("qb::PropertySwitch", "привязка фона"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут background-attachment"), G::colorAndBackground,
     false, &O::keepBackgroundAttachment},
    {31, "letter-spacing", QB_UI_TEXT("qb::PropertySwitch", "установка трекинга"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут letter-spacing"), G::text, false,
     &O::keepLetterSpacing},
    {32, "text-transform", QB_UI_TEXT("qb::PropertySwitch", "преобразование текста"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут text-transform"), G::text, false,
     &O::keepTextTransform},
    {33, "line-height", QB_UI_TEXT("qb::PropertySwitch", "высота строки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут line-height"), G::text, false, &O::keepLineHeight},
    {34, "margin-top", QB_UI_TEXT("qb::PropertySwitch", "верхняя граница"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут margin-top"), G::box, false, &O::keepMarginTop},
    {35, "margin-bottom", QB_UI_TEXT("qb::PropertySwitch", "нижняя граница"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут margin-bottom"), G::box, false,
     &O::keepMarginBottom},
    {36, "margin-left", QB_UI_TEXT("qb::PropertySwitch", "левая граница"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут margin-left"), G::box, false, &O::keepMarginLeft},
    {37, "padding-top", QB_UI_TEXT("qb::PropertySwitch", "верхний отступ"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут padding-top"), G::box, false, &O::keepPaddingTop},
    {38, "padding-right", QB_UI_TEXT("qb::PropertySwitch", "правый отступ"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут padding-right"), G::box, false,
     &O::keepPaddingRight},
    {39, "padding-bottom", QB_UI_TEXT("qb::PropertySwitch", "нижний отступ"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут padding-bottom"), G::box, false,
     &O::keepPaddingBottom},
    {40, "padding-left", QB_UI_TEXT("qb::PropertySwitch", "левый отступ"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут padding-left"), G::box, false, &O::keepPaddingLeft},
    {41, "padding", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"отступ\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут padding"), G::box, true, &O::keepPadding},
    {42, "border-top-width", QB_UI_TEXT("qb::PropertySwitch", "ширина верхней рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-top-width"), G::box, false,
     &O::keepBorderTopWidth},
    {43, "border-right-width", QB_UI_TEXT("qb::PropertySwitch", "ширина правой рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-right-width"), G::box, false,
     &O::keepBorderRightWidth},
    {44, "border-bottom-width", QB_UI_TEXT("qb::PropertySwitch", "ширина нижней рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-bottom-width"), G::box, false,
     &O::keepBorderBottomWidth},
    {45, "border-left-width", QB_UI_TEXT("qb::PropertySwitch", "ширина левой рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-left-width"), G::box, false,
     &O::keepBorderLeftWidth},
    {46, "border-width", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"ширина рамки\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-width"), G::box, true, &O::keepBorderWidth},
    {47, "border-color", QB_UI_TEXT("qb::PropertySwitch", "цвет рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-color"), G::box, false, &O::keepBorderColor},
    {48, "border-style", QB_UI_TEXT("qb::PropertySwitch", "стиль рамки"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-style"), G::box, false, &O::keepBorderStyle},
    {49, "border-top", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"верхняя рамка\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-top"), G::box, true, &O::keepBorderTop},
    {50, "border-right", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"правая рамка\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-right"), G::box, true, &O::keepBorderRight},
    {51, "border-bottom", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"нижняя рамка\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-bottom"), G::box, true, &O::keepBorderBottom},
    {52, "border-left", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"левая рамка\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border-left"), G::box, true, &O::keepBorderLeft},
    {53, "border", QB_UI_TEXT("qb::PropertySwitch", "обобщающее свойство \"рамка\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут border"), G::box, true, &O::keepBorder},
    {54, "width", QB_UI_TEXT("qb::PropertySwitch", "свойство \"ширина\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут width"), G::box, false, &O::keepWidth},
    {55, "height", QB_UI_TEXT("qb::PropertySwitch", "свойство \"высота\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут height"), G::box, false, &O::keepHeight},
    {56, "float", QB_UI_TEXT("qb::PropertySwitch", "свойство \"плавающий\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут float"), G::box, false, &O::keepFloat},
    {57, "clear", QB_UI_TEXT("qb::PropertySwitch", "свойство \"чисто\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут clear"), G::box, false, &O::keepClear},
    {58, "display", QB_UI_TEXT("qb::PropertySwitch", "свойство \"показ\""),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут display"), G::classification, true, &O::keepDisplay},
    {59, "list-style-type", QB_UI_TEXT("qb::PropertySwitch", "тип маркера перечня"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут list-style-type"), G::classification, false,
     &O::keepListStyleType},
    {60, "list-style-image", QB_UI_TEXT("qb::PropertySwitch", "рисунок маркера перечня"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут list-style-image"), G::classification, false,
     &O::keepListStyleImage},
    {61, "list-style-position", QB_UI_TEXT("qb::PropertySwitch", "отступ маркера перечня"),
     QB_UI_TEXT("qb::PropertySwitch", "атрибут list-style-position"), G::classification, false,
     &O::keepListStylePosition},
}};

} // namespace

// The view stays valid for the whole run. The array is initialised at compile time, so even a
// CleaningOptions that is a global in another source file finds its defaults here. A new property
// switch needs a field, a row and a higher kPropertySwitchCount together: the property fields have
// no initialiser of their own, so one without a row would be left unset by the constructor.
std::span<const PropertySwitch> propertySwitches() {
    // The array's size comes from kPropertySwitchCount, not from the rows. One row too many does
    // not compile, but one too few does, and leaves a last entry with box 0 and a null member
    // pointer, which the CleaningOptions constructor would write through. The sum to check is 61
    // slots less the eight boxes without a property, which makes 53.
    return kSwitches;
}

// Whole names are compared byte by byte, so "color" gives box 6 and "Color" gives null. A
// shorthand does not stand for its parts: "margin" finds box 14, on by default, while "margin-top"
// finds box 34, off by default. A property without a switch, such as "cursor", gives null, so test
// the result before using it.
const PropertySwitch* findPropertySwitch(std::string_view property) {
    // The rows are sorted by box number, not by name ("font-style" comes before "color"), so a
    // binary search on the name would not work. No name occurs twice, so the first match is the
    // only one.
    for (const PropertySwitch& entry : kSwitches) {
        if (entry.property == property) {
            // The loop variable has to stay a reference: its address is then that of the row
            // itself, which outlives the call, where a copy would leave the caller a dangling
            // pointer. The caller does not own the row and must not delete it.
            return &entry;
        }
    }
    return nullptr;
}

// A box number is not an index, since the boxes without a property leave gaps: box 6 is at index 4
// and box 61 at index 52. Searching for the number also lets the caller pass any int; 0, 62 or a
// negative number gives null.
const PropertySwitch* propertySwitchForBox(int box) {
    for (const PropertySwitch& entry : kSwitches) {
        if (entry.box == box) {
            return &entry;
        }
    }
    // Null does not mean that there is no such box: 5, 17, 18, 28 and 29 have fields of their own
    // in CleaningOptions, which a caller must handle apart from the property switches.
    return nullptr;
}

// The heading comes back untranslated, colon included, because QB_UI_TEXT drops the context and
// leaves the bare text. To show it in another language, a window has to look it up in Qt with this
// exact text under the context "qb::PropertySwitch", so rewording a heading also cuts it off from
// its existing translation. The view points into a string literal and may be kept.
std::string_view groupLabel(PropertyGroup group) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when PropertyGroup gains one.
    switch (group) {
    // A group is not a run of neighbouring rows: this one holds boxes 1, 2, 4, 21, 22 and 25. Code
    // that lists one group has to go through the whole table and pick the rows by their group.
    case PropertyGroup::font:
        return QB_UI_TEXT("qb::PropertySwitch", "свойства шрифтов:");
    case PropertyGroup::colorAndBackground:
        return QB_UI_TEXT("qb::PropertySwitch", "свойства \"цвет\" и \"фон\":");
    // The rows for line-height and vertical-align belong here, not with the fonts or the boxes.
    case PropertyGroup::text:
        return QB_UI_TEXT("qb::PropertySwitch", "свойства текста:");
    // About half the table: margins, padding, borders, width, height, float and clear.
    case PropertyGroup::box:
        return QB_UI_TEXT("qb::PropertySwitch", "свойства полей:");
    // Takes display, white-space and the list-style properties.
    case PropertyGroup::classification:
        return QB_UI_TEXT("qb::PropertySwitch", "свойства-классификации:");
    }
    // Reached only with a value that is none of the enumerators, such as one cast from an int. The
    // empty view has a null data pointer, so use it with its length and not as a C string.
    return {};
}

} // namespace qb
