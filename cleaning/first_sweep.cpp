#include "cleaning/first_sweep.h"

#include "cleaning/element_rules.h"
#include "cleaning/tag_dispatch.h"

namespace qb {

namespace {

// The sweep adds one step per handled tag while the gauge is below this.
constexpr int kSweepProgressCap = 95;

bool endsName(char c) { return c == ' ' || c == '>' || c == '\r' || c == kEndMark; }

} // namespace

std::string_view SweepState::nameAsRead() const {
    std::string_view key = tagKey;
    return key.substr(0, key.find('>'));
}

void SweepState::copyThroughTagEnd() {
    current = in.copyUntil(out, '>');
    if (current == '>') {
        out.writeByte('>');
    }
}

void SweepState::skipThroughTagEnd() { current = in.skipUntil('>'); }

void SweepState::writeTerminator() {
    if (terminator != kEndMark) {
        out.writeByte(terminator);
    }
}

namespace {

// The name so far is one character starting with "s" or "S": read on a character at a time, and
// stop right after "span" or "SPAN" without reading the next character.
void readNameStoppingAfterSpan(SweepState& s) {
    std::string& name = s.tagKey;
    for (;;) {
        if (name.size() == 4 && (name == "span" || name == "SPAN")) {
            s.current = ' ';
            return;
        }
        s.current = s.in.readChar();
        if (endsName(s.current)) {
            return;
        }
        name.push_back(s.current);
    }
}

} // namespace

void SweepState::copyTagUnchanged() {
    const std::string_view name = nameAsRead();
    out.writeChars(name.size(), name);
    if (terminator == '>') {
        out.writeByte('>');
        return;
    }
    writeTerminator();
    if (terminator != kEndMark) {
        copyThroughTagEnd();
    }
}

void readTagName(SweepState& s, bool stopAfterSpan) {
    do {
        s.current = s.in.readChar();
    } while (s.current == ' ');

    // The name is built in place in the key, whose storage is reused from tag to tag.
    std::string& name = s.tagKey;
    name.clear();
    if (s.current != kEndMark) {
        // The first character is always part of the name, whatever it is.
        if (stopAfterSpan && (s.current == 's' || s.current == 'S')) {
            name.push_back(s.current);
            readNameStoppingAfterSpan(s);
        } else {
            s.in.unreadLast();
            s.current = s.in.readName(name);
        }
    }
    name.push_back('>');
    s.terminator = s.current;
    s.handled = false;
}

void FirstSweep::run() {
    while (!s_.in.atEnd()) {
        if (s_.handled) {
            s_.gauge.advanceBelow(kSweepProgressCap);
        }
        s_.current = s_.in.copyUntil(s_.out, '<');
        if (s_.current == '<') {
            readTagAndDispatch();
        }
    }
}

void FirstSweep::readTagAndDispatch() {
    readTagName(s_, true);
    const ElementRule rule = firstSweepRule(s_.tagKey, s_.options);
    if (writesOpeningBracketAtOnce(rule)) {
        s_.out.writeByte('<');
    }
    switch (rule) {
    case ElementRule::spanStart:
        spanStartRule(s_);
        return;
    case ElementRule::spanEnd:
        spanEndRule(s_);
        return;
    case ElementRule::conditionalComment:
        conditionalCommentRule(s_);
        return;
    case ElementRule::commentOrDeclaration:
        commentOrDeclarationRule(s_);
        return;
    case ElementRule::html:
    case ElementRule::meta:
    case ElementRule::link:
        lowerCaseTagRule(s_);
        return;
    case ElementRule::script:
        scriptRule(s_);
        return;
    case ElementRule::noscript:
        noscriptRule(s_);
        return;
    case ElementRule::table:
        tableRule(s_);
        return;
    case ElementRule::image:
        imageRule(s_);
        return;
    case ElementRule::anchor:
        anchorRule(s_);
        return;
    case ElementRule::styleElement:
        styleElementRule(s_);
        return;
    case ElementRule::general:
        generalRule();
        return;
    }
}

void FirstSweep::generalRule() {
    if (!s_.options.removesStyleOverrides() || s_.terminator == '>' ||
        s_.terminator == kEndMark) {
        s_.copyTagUnchanged();
        return;
    }
    const std::string_view name = s_.nameAsRead();
    s_.out.writeChars(name.size(), name);
    classRule(s_);
}

} // namespace qb
