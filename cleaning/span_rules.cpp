#include "cleaning/element_rules.h"
#include "cleaning/sweep_state.h"

namespace qb {

void spanStartRule(SweepState& s) {
    s.handled = true;
    s.current = s.in.readChar();
    if (s.current == kEndMark) {
        return;
    }
    const bool keep = !s.options.removeSpanDiv;
    if (s.current == '>') {
        if (keep) {
            s.out.writeChars("<span>");
        }
        return;
    }
    if (keep) {
        s.out.writeChars("<span");
        s.out.writeByte(s.current);
        s.copyThroughTagEnd();
    } else {
        s.skipThroughTagEnd();
    }
}

void spanEndRule(SweepState& s) {
    s.handled = true;
    if (s.terminator != '>') {
        s.skipThroughTagEnd();
    }
}

} // namespace qb
