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
    // Nearly every span carries no id: a tag that lies whole in the buffer without a "d" in either
    // case, so without an id, is skipped at once, as reading its attributes would.
    const std::string_view ahead = s.in.buffered();
    if (const std::size_t end = ahead.find('>'); end != std::string_view::npos) {
        const std::string_view tag = ahead.substr(0, end);
        if (tag.find('d') == std::string_view::npos && tag.find('D') == std::string_view::npos) {
            s.in.consume(end + 1);
            s.current = '>';
            return;
        }
    }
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
