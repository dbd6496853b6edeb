/*
 * Takes one style element through reading, joining and writing on a single StyleSheet; writing
 * comes last because joining empties the declarations it moves into earlier rules.
 */
#include "style/style_declaration_filter.h"

#include "style/rule_joining.h"
#include "style/sheet_reader.h"
#include "style/sheet_writer.h"
#include "style/style_sheet.h"

namespace qb {

void styleDeclarationFilter(TextReader& in, ByteWriter& out, const CleaningOptions& options,
                            ProgressGauge& gauge) {
    StyleSheet sheet;
    if (readStyleSheet(in, options, gauge, sheet) == SheetEnd::endOfInput) {
        return;
    }
    const std::vector<SharedDeclaration> kept = joinRules(sheet, gauge);
    writeStyleSheet(sheet, kept, out);
}

} // namespace qb
