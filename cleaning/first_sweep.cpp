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

void SweepState::skipThroughTagEnd() {
    do {
        current = in.readChar();
    } while (current != '>' && current != kEndMark);
}

void SweepState::writeTerminator() {
    if (terminator != kEndMark) {
        out.writeByte(terminator);
    }
}

void readTagName(SweepState& s, bool stopAfterSpan) {
    do {
        s.current = s.in.readChar();
    } while (s.current == ' ');

    std::string name;
    while (s.current != kEndMark) {
        name.push_back(s.current);
        if (stopAfterSpan && (name == "span" || name == "SPAN")) {
            s.current = ' ';
        } else {
            s.current = s.in.readChar();
        }
        if (endsName(s.current)) {
            break;
        }
    }
    s.tagKey = std::move(name);
    s.tagKey.push_back('>');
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
            readTag();
            dispatch();
        }
    }
}

void FirstSweep::readTag() {
    readTagName(s_, true);
    if (writesOpeningBracketAtOnce(s_.tagKey, s_.options)) {
        s_.out.writeByte('<');
    }
}

void FirstSweep::dispatch() {
    switch (firstSweepRule(s_.tagKey, s_.options)) {
    case ElementRule::spanStart:
        spanStartRule(s_);
        return;
    case ElementRule::spanEnd:
        spanEndRule(s_);
        return;
    // The rules below are not built yet; their tags pass through the general rule.
    case ElementRule::conditionalComment:
    case ElementRule::commentOrDeclaration:
    case ElementRule::html:
    case ElementRule::meta:
    case ElementRule::link:
    case ElementRule::styleElement:
    case ElementRule::script:
    case ElementRule::noscript:
    case ElementRule::table:
    case ElementRule::image:
    case ElementRule::anchor:
    case ElementRule::general:
        generalRule();
        return;
    }
}

void FirstSweep::generalRule() {
    s_.tagName = s_.tagKey.substr(0, s_.tagKey.size() - 1);
    const std::string_view name = s_.nameAsRead();
    s_.out.writeChars(name.size(), name);
    if (s_.terminator == '>') {
        s_.out.writeByte('>');
        return;
    }
    // With a style override switch on, the class rule finishes the tag once it exists; until
    // then the tag's attributes pass through unchanged.
    s_.writeTerminator();
    if (s_.terminator != kEndMark) {
        s_.copyThroughTagEnd();
    }
}

} // namespace qb
