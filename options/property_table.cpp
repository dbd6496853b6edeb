/*
 * Holds the constant table that ties a check box to a CSS property, its window texts, its default
 * and a field of CleaningOptions, and answers lookups in it. A lookup hands out a pointer into the
 * table, and the caller applies the entry's member pointer to a CleaningOptions record of its own,
 * so the table keeps no option state: "float" leads to box 56, whose member selects keepFloat in
 * whichever record it is applied to. Everything here is constant and set up at compile time, so
 * the functions need no prior call and may run on several threads at once.
 */
#include "options/property_table.h"

#include <array>

namespace qb {

namespace {

using G = PropertyGroup;
using O = CleaningOptions;

// Ascending box number. Boxes 5, 9, 17, 18, 23, 24, 28 and 29 are other switches and keep no
// property, so they do not appear here.
constexpr std::array<PropertySwitch, kPropertySwitchCount> kSwitches{{
    {1, "font-family", "семейство",
     "атрибут font-family, значением которого является семейство шрифтов", G::font, true,
     &O::keepFontFamily},
    {2, "font-size", "размер", "атрибут font-size", G::font, true, &O::keepFontSize},
    {3, "margin-right", "правая граница", "атрибут margin-right", G::box, false,
     &O::keepMarginRight},
    {4, "font-style", "начертание", "атрибут font-style", G::font, true, &O::keepFontStyle},
    {6, "color", "цвет", "атрибут color", G::colorAndBackground, false, &O::keepColor},
    {7, "background", "свойства фона в целом", "атрибут background", G::colorAndBackground, true,
     &O::keepBackground},
    {8, "word-spacing", "установка интервалов", "атрибут word-spacing", G::text, false,
     &O::keepWordSpacing},
    {10, "text-decoration", "оформление текста", "атрибут text-decoration", G::text, false,
     &O::keepTextDecoration},
    {11, "vertical-align", "вертикальное выравнивание текста", "атрибут vertical-align", G::text,
     true, &O::keepVerticalAlign},
    {12, "text-align", "выравнивание текста", "атрибут text-align", G::text, true,
     &O::keepTextAlign},
    {13, "text-indent", "абзацный отступ", "атрибут text-indent", G::text, true,
     &O::keepTextIndent},
    {14, "margin", "обобщающее свойство \"граница\"", "атрибут margin", G::box, true,
     &O::keepMargin},
    {15, "list-style", "обобщающее свойство \"перечень\"", "атрибут 'list-style'",
     G::classification, true, &O::keepListStyle},
    {16, "white-space", "установка пробелов", "атрибут white-space", G::classification, false,
     &O::keepWhiteSpace},
    {19, "background-repeat", "повтор рисунка фона", "атрибут background-repeat",
     G::colorAndBackground, false, &O::keepBackgroundRepeat},
    {20, "background-image", "рисунок фона", "атрибут background-image", G::colorAndBackground,
     false, &O::keepBackgroundImage},
    {21, "font-variant", "вариант", "атрибут font-variant", G::font, false, &O::keepFontVariant},
    {22, "font-weight", "вес", "атрибут font-weight", G::font, false, &O::keepFontWeight},
    {25, "font", "шрифт", "атрибут font", G::font, true, &O::keepFont},
    {26, "background-color", "цвет обоев", "атрибут background-color", G::colorAndBackground, false,
     &O::keepBackgroundColor},
    {27, "background-position", "положение фона", "атрибут background-position",
     G::colorAndBackground, false, &O::keepBackgroundPosition},
    {30, "background-attachment", "привязка фона", "атрибут background-attachment",
     G::colorAndBackground, false, &O::keepBackgroundAttachment},
    {31, "letter-spacing", "установка трекинга", "атрибут letter-spacing", G::text, false,
     &O::keepLetterSpacing},
    {32, "text-transform", "преобразование текста", "атрибут text-transform", G::text, false,
     &O::keepTextTransform},
    {33, "line-height", "высота строки", "атрибут line-height", G::text, false, &O::keepLineHeight},
    {34, "margin-top", "верхняя граница", "атрибут margin-top", G::box, false, &O::keepMarginTop},
    {35, "margin-bottom", "нижняя граница", "атрибут margin-bottom", G::box, false,
     &O::keepMarginBottom},
    {36, "margin-left", "левая граница", "атрибут margin-left", G::box, false, &O::keepMarginLeft},
    {37, "padding-top", "верхний отступ", "атрибут padding-top", G::box, false, &O::keepPaddingTop},
    {38, "padding-right", "правый отступ", "атрибут padding-right", G::box, false,
     &O::keepPaddingRight},
    {39, "padding-bottom", "нижний отступ", "атрибут padding-bottom", G::box, false,
     &O::keepPaddingBottom},
    {40, "padding-left", "левый отступ", "атрибут padding-left", G::box, false,
     &O::keepPaddingLeft},
    {41, "padding", "обобщающее свойство \"отступ\"", "атрибут padding", G::box, true,
     &O::keepPadding},
    {42, "border-top-width", "ширина верхней рамки", "атрибут border-top-width", G::box, false,
     &O::keepBorderTopWidth},
    {43, "border-right-width", "ширина правой рамки", "атрибут border-right-width", G::box, false,
     &O::keepBorderRightWidth},
    {44, "border-bottom-width", "ширина нижней рамки", "атрибут border-bottom-width", G::box, false,
     &O::keepBorderBottomWidth},
    {45, "border-left-width", "ширина левой рамки", "атрибут border-left-width", G::box, false,
     &O::keepBorderLeftWidth},
    {46, "border-width", "обобщающее свойство \"ширина рамки\"", "атрибут border-width", G::box,
     true, &O::keepBorderWidth},
    {47, "border-color", "цвет рамки", "атрибут border-color", G::box, false, &O::keepBorderColor},
    {48, "border-style", "стиль рамки", "атрибут border-style", G::box, false, &O::keepBorderStyle},
    {49, "border-top", "обобщающее свойство \"верхняя рамка\"", "атрибут border-top", G::box, true,
     &O::keepBorderTop},
    {50, "border-right", "обобщающее свойство \"правая рамка\"", "атрибут border-right", G::box,
     true, &O::keepBorderRight},
    {51, "border-bottom", "обобщающее свойство \"нижняя рамка\"", "атрибут border-bottom", G::box,
     true, &O::keepBorderBottom},
    {52, "border-left", "обобщающее свойство \"левая рамка\"", "атрибут border-left", G::box, true,
     &O::keepBorderLeft},
    {53, "border", "обобщающее свойство \"рамка\"", "атрибут border", G::box, true, &O::keepBorder},
    {54, "width", "свойство \"ширина\"", "атрибут width", G::box, false, &O::keepWidth},
    {55, "height", "свойство \"высота\"", "атрибут height", G::box, false, &O::keepHeight},
    {56, "float", "свойство \"плавающий\"", "атрибут float", G::box, false, &O::keepFloat},
    {57, "clear", "свойство \"чисто\"", "атрибут clear", G::box, false, &O::keepClear},
    {58, "display", "свойство \"показ\"", "атрибут display", G::classification, true,
     &O::keepDisplay},
    {59, "list-style-type", "тип маркера перечня", "атрибут list-style-type", G::classification,
     false, &O::keepListStyleType},
    {60, "list-style-image", "рисунок маркера перечня", "атрибут list-style-image",
     G::classification, false, &O::keepListStyleImage},
    {61, "list-style-position", "отступ маркера перечня", "атрибут list-style-position",
     G::classification, false, &O::keepListStylePosition},
}};

} // namespace

// The view covers the whole array, so a new row also needs kPropertySwitchCount raised. With too
// many rows the array does not compile; with too few it does, and the rows left over are
// zero-filled: box 0, an empty property name and a null member pointer, which a loop over this
// span must not apply to a record.
std::span<const PropertySwitch> propertySwitches() {
    // The position in the span is not the box number, because the numbers have gaps: box 6 is at
    // index 4 and box 61 at index 52. The span stays valid for the whole run, since the array has
    // static storage.
    return kSwitches;
}

// Compares whole names byte by byte, without trimming or folding case, so a name taken from a
// style sheet has to be lower-cased and stripped of spaces first: "Color" and " color" both give
// null. The caller does not own the returned entry and must not delete it; the pointer stays valid
// for the whole run.
const PropertySwitch* findPropertySwitch(std::string_view property) {
    for (const PropertySwitch& entry : kSwitches) {
        // Equality of the full text keeps shorthands apart from their longer relatives: "margin"
        // gives box 14 and never box 34, "margin-top". A prefix test here would make the result
        // depend on the order of the rows.
        if (entry.property == property) {
            return &entry;
        }
    }
    return nullptr;
}

// Searches by the stored number instead of indexing, which the gaps in the numbering would break:
// box 7 is found at index 5. Numbers outside the table, such as 0, -3 or 62, need no range check
// by the caller, as they simply match no row.
const PropertySwitch* propertySwitchForBox(int box) {
    for (const PropertySwitch& entry : kSwitches) {
        if (entry.box == box) {
            return &entry;
        }
    }
    // Reached for the gaps too: box 28 lies between 27 and 30 but has no row, so a caller that
    // walks all the numbers up to kHighestPropertySlot has to test for null before it uses the
    // entry.
    return nullptr;
}

// The heading is a view of a string literal, so it may be kept without copying, and its closing
// colon is part of the text. A new enumerator needs a case here; the switch has no default branch,
// which lets a compiler warn when one is left out.
std::string_view groupLabel(PropertyGroup group) {
    switch (group) {
    case PropertyGroup::font:
        return "свойства шрифтов:";
    case PropertyGroup::colorAndBackground:
        return "свойства \"цвет\" и \"фон\":";
    case PropertyGroup::text:
        return "свойства текста:";
    // This group is wider than margins and padding: the rows for borders, width, height, float and
    // clear carry it as well.
    case PropertyGroup::box:
        return "свойства полей:";
    case PropertyGroup::classification:
        return "свойства-классификации:";
    }
    // Only a value that matches no enumerator, such as one made by a cast, gets here. The empty
    // view has a null data pointer, unlike the literals above.
    return {};
}

} // namespace qb
