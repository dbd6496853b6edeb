#pragma once

namespace qb {

// The switches that steer a cleaning pass: one per option check box. A property switch that is
// on keeps that CSS property's declarations when a style sheet is rewritten. The property
// switches start at the defaults of the property table (property_table.h); the constructor
// applies them, so the table is the one place that says what is on by default.
struct CleaningOptions {
    CleaningOptions();

    // Property switches, one per check box of "Существенные атрибуты:" (box number in brackets).
    bool keepFontFamily;           // [1]
    bool keepFontSize;             // [2]
    bool keepMarginRight;          // [3]
    bool keepFontStyle;            // [4]
    bool keepColor;                // [6]
    bool keepBackground;           // [7]
    bool keepWordSpacing;          // [8]
    bool keepTextDecoration;       // [10]
    bool keepVerticalAlign;        // [11]
    bool keepTextAlign;            // [12]
    bool keepTextIndent;           // [13]
    bool keepMargin;               // [14]
    bool keepListStyle;            // [15]
    bool keepWhiteSpace;           // [16]
    bool keepBackgroundRepeat;     // [19]
    bool keepBackgroundImage;      // [20]
    bool keepFontVariant;          // [21]
    bool keepFontWeight;           // [22]
    bool keepFont;                 // [25]
    bool keepBackgroundColor;      // [26]
    bool keepBackgroundPosition;   // [27]
    bool keepBackgroundAttachment; // [30]
    bool keepLetterSpacing;        // [31]
    bool keepTextTransform;        // [32]
    bool keepLineHeight;           // [33]
    bool keepMarginTop;            // [34]
    bool keepMarginBottom;         // [35]
    bool keepMarginLeft;           // [36]
    bool keepPaddingTop;           // [37]
    bool keepPaddingRight;         // [38]
    bool keepPaddingBottom;        // [39]
    bool keepPaddingLeft;          // [40]
    bool keepPadding;              // [41]
    bool keepBorderTopWidth;       // [42]
    bool keepBorderRightWidth;     // [43]
    bool keepBorderBottomWidth;    // [44]
    bool keepBorderLeftWidth;      // [45]
    bool keepBorderWidth;          // [46]
    bool keepBorderColor;          // [47]
    bool keepBorderStyle;          // [48]
    bool keepBorderTop;            // [49]
    bool keepBorderRight;          // [50]
    bool keepBorderBottom;         // [51]
    bool keepBorderLeft;           // [52]
    bool keepBorder;               // [53]
    bool keepWidth;                // [54]
    bool keepHeight;               // [55]
    bool keepFloat;                // [56]
    bool keepClear;                // [57]
    bool keepDisplay;              // [58]
    bool keepListStyleType;        // [59]
    bool keepListStyleImage;       // [60]
    bool keepListStylePosition;    // [61]

    bool keepAllProperties = false;    // CheckBox28 "все элементы" (the latch)
    bool removeStyleOverrides = false; // CheckBox17
    bool removeStyleImports = true;    // CheckBox29
    bool removeSpanDiv = true;         // CheckBox18
    bool removeStyleOverridesExceptTables = true; // CheckBox5
    bool checkLinks = false;                      // settings window, CheckBox1

    bool removesStyleOverrides() const noexcept {
        return removeStyleOverrides || removeStyleOverridesExceptTables;
    }
};

// The rules that tie switches together, as the window handlers run them. A window first stores
// the box's new state in the record, then calls the handler, then shows the record again.
// Changing a box from code counts as a click on it, so the handlers cascade as the boxes would.

// CheckBox28 clicked, entered or left: while the latch is on, every property switch goes on.
void selectAllProperties(CleaningOptions& options);
// SpeedButton4 "использовать все атрибуты": switches the latch on; if it was off, that change
// counts as a click on CheckBox28.
void useAllProperties(CleaningOptions& options);
// SpeedButton5 "удалить импортируемые стили": switches removeStyleImports on.
void removeImportedStyles(CleaningOptions& options);
// CheckBox5 clicked: when "except tables" is on, the plain override switch goes off.
void exceptTablesClicked(CleaningOptions& options);
// CheckBox17 clicked: when the plain override switch is on, "except tables" goes off.
void overridesClicked(CleaningOptions& options);

} // namespace qb
