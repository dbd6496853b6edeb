#pragma once

#include "style/style_sheet.h"

namespace qb {

class TextReader;
class ProgressGauge;
struct CleaningOptions;

// What ended the reading of a sheet.
enum class SheetEnd {
    // The element's end tag ("</style" in any letter case, the "/" left unread): the rules
    // completed before it are written.
    endTag,
    // The input ran out: nothing of the sheet is written.
    endOfInput,
};

// Reads the rules of one style element into `sheet`, from just after its start tag up to the
// "<" of its end tag; any other "<" is sheet text. Keeps in each rule the declarations whose
// property switch is on. Comments and comment markers between rules are skipped; at-rules are
// dropped when removeStyleImports is on and kept as read otherwise. A rule left unfinished when the
// sheet ends is dropped.
SheetEnd readStyleSheet(TextReader& in, const CleaningOptions& options, ProgressGauge& gauge,
                        StyleSheet& sheet);

} // namespace qb
