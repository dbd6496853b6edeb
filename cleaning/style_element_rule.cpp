#include "cleaning/element_rules.h"
#include "cleaning/sweep_state.h"
#include "style/sheet_end.h"
#include "style/style_declaration_filter.h"

namespace qb {

void styleElementRule(SweepState& s) {
    s.handled = true;
    s.out.writeChars("style");
    s.writeTerminator();
    // The start tag's attributes (type="text/css" and the like) are copied as they stand; the
    // sheet starts after the tag.
    if (s.terminator != '>' && s.terminator != kEndMark) {
        s.copyThroughTagEnd();
    }
    // Even when the page ends inside the sheet (which is then dropped), the element is closed.
    styleDeclarationFilter(s.in, s.out, s.options, s.gauge);
    copyToSheetEnd(s.in, s.out);
    s.out.writeChars("</style>");
    // The end tag as it stood in the page is dropped.
    s.skipThroughTagEnd();
}

} // namespace qb
