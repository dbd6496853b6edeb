#include "cleaning/element_rules.h"
#include "cleaning/sweep_state.h"
#include "style/style_declaration_filter.h"

namespace qb {

namespace {

// The filter ends a sheet at "</style" whatever follows it; where that goes on as a longer name
// ("</styles", "</STYLErmal"), a browser reads on, so the rest of the sheet, up to the end tag
// a browser ends it at (or to the end of the page), is copied as it stands.
void copyUntilStyleEnd(SweepState& s) {
    while (s.current != kEndMark && !s.in.comesNextAsName("/style")) {
        if (s.in.atEnd()) {
            return;
        }
        s.out.writeByte('<');
        s.current = s.in.copyUntil(s.out, '<');
    }
}

} // namespace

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
    copyUntilStyleEnd(s);
    s.out.writeChars("</style>");
    // The end tag as it stood in the page is dropped.
    s.skipThroughTagEnd();
}

} // namespace qb
