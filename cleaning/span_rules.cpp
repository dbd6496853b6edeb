#include "cleaning/element_rules.h"
#include "cleaning/presentation_attributes.h"
#include "cleaning/sweep_state.h"
#include "cleaning/tag_attributes.h"

#include <string>

namespace qb {

namespace {

// What span removal keeps of a span start tag: the whole tag when the span hides what it holds
// (its content would show without it), else an anchor for its first id, which a link may lead to.
struct SpanKeeping {
    bool hides = false;
    std::optional<TagAttribute> id;
};

SpanKeeping keepingOf(std::string_view rest) {
    SpanKeeping keeping;
    // Every attribute that matters here holds a "d": "id", "hidden", "display", "mso-hide". A
    // tag without one, as nearly every span is, keeps nothing.
    if (rest.find('d') == std::string_view::npos && rest.find('D') == std::string_view::npos) {
        return keeping;
    }
    TagAttributes attributes(rest);
    while (const std::optional<TagAttribute> attribute = attributes.next()) {
        keeping.hides = keeping.hides || hidesElement(*attribute);
        if (!keeping.id && isNamedInEitherCase(attribute->name, "id")) {
            keeping.id = attribute;
        }
    }
    return keeping;
}

} // namespace

void spanStartRule(SweepState& s) {
    s.handled = true;
    // The name stopped right after "span": the rest of the tag starts at the reader. A span
    // right after a "<" that is text stays, or that "<" would start a tag with what follows.
    if (!s.options.removeSpanDiv || s.followsTextBracket) {
        if (s.options.removeSpanDiv) {
            s.openSpans.open(true);
        }
        s.out.writeChars("<span");
        s.copyThroughTagEnd();
        return;
    }
    const std::optional<std::string_view> rest = s.wholeTagRest();
    if (!rest) {
        // A span the page ends in shows nothing: it goes, as every removed span.
        s.skipThroughTagEnd();
        return;
    }
    const SpanKeeping keeping = keepingOf(*rest);
    s.openSpans.open(keeping.hides);
    if (keeping.hides) {
        s.out.writeChars("<span");
        s.out.writeBytes(*rest);
    } else if (keeping.id) {
        s.out.writeChars("<a id");
        s.out.writeBytes(keeping.id->rest);
        s.out.writeChars("></a>");
    }
    s.finishTag(*rest);
}

void spanEndRule(SweepState& s) {
    s.handled = true;
    if (s.openSpans.close() || s.followsTextBracket) {
        s.out.writeByte('<');
        s.copyTagUnchanged();
        return;
    }
    if (s.terminator != '>') {
        s.skipThroughTagEnd();
    }
}

} // namespace qb
