#include "cleaning/attribute_search.h"
#include "cleaning/element_rules.h"
#include "cleaning/sweep_state.h"

#include <string>

namespace qb {

namespace {

// The first id of a span start tag, as the page wrote it after the name.
class FirstId : public KeptAttributeListener {
  public:
    void kept(std::string_view /*name*/, std::string_view rest,
              std::string_view /*value*/) override {
        if (!found) {
            found = true;
            text.assign(rest);
        }
    }

    bool found = false;
    std::string text;
};

} // namespace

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
        return;
    }
    // The start tag goes and the element's content stays. An id it carries may be what a link
    // leads to: an empty anchor with that id stands where the span stood.
    s.in.unreadLast();
    FirstId id;
    if (keepAttributesToTagEnd(s.in, {KeptSet::span, nullptr, &id}) != AttributeSearch::tagEnd) {
        s.current = kEndMark;
        return;
    }
    s.current = '>';
    if (id.found) {
        s.out.writeChars("<a id");
        s.out.writeChars(id.text);
        s.out.writeChars("></a>");
    }
}

void spanEndRule(SweepState& s) {
    s.handled = true;
    if (s.terminator != '>') {
        s.skipThroughTagEnd();
    }
}

} // namespace qb
