#include "cleaning/first_sweep.h"

#include "cleaning/element_rules.h"
#include "cleaning/tag_dispatch.h"
#include "cleaning/tokenizer_rules.h"
#include "cleaning/unchanged_tags.h"

#include <utility>

namespace qb {

namespace {

// The sweep adds one step per handled tag while the gauge is below this.
constexpr int kSweepProgressCap = 95;

bool endsName(char c) {
    return c == '>' || c == kEndMark || isTokenizerBlank(c);
}

} // namespace

namespace {

// The name so far is one character starting with "s" or "S": read on a character at a time, and
// stop right after "span" or "SPAN" without reading the next character.
void readNameStoppingAfterSpan(SweepState& s) {
    std::string& name = s.nameStore;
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

namespace {

// Reads the tag name straight from the reader's buffer when the spaces before it, the name and
// the character that ends it are all there (the common case); otherwise reads nothing and
// returns false. What it reads is exactly what the byte-wise path below reads.
bool readBufferedTagName(SweepState& s, bool stopAfterSpan) {
    const std::string_view ahead = s.in.buffered();
    std::size_t start = 0;
    while (start < ahead.size() && ahead[start] == ' ') {
        ++start;
    }
    if (start == ahead.size()) {
        return false;
    }
    // The first character is always part of the name, whatever it is.
    std::size_t end = start + 1;
    while (end < ahead.size() && !endsName(ahead[end])) {
        ++end;
    }
    const std::string_view name = ahead.substr(start, end - start);
    if (stopAfterSpan && name.size() >= 4 &&
        (name.starts_with("span") || name.starts_with("SPAN"))) {
        s.tagName = name.substr(0, 4);
        s.in.consume(start + 4);
        s.current = ' ';
        return true;
    }
    if (end == ahead.size()) {
        return false;
    }
    s.tagName = name;
    s.in.consume(end + 1);
    s.current = ahead[end];
    return true;
}

void readTagNameByteWise(SweepState& s, bool stopAfterSpan) {
    do {
        s.current = s.in.readChar();
    } while (s.current == ' ');

    std::string& name = s.nameStore;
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
    s.tagName = name;
}

} // namespace

bool opensTag(SweepState& s) {
    const std::string_view after = s.in.readable(2);
    if (tagStartBefore(after) == TagStart::tag) {
        return true;
    }
    s.out.writeByte('<');
    s.textBracketPending = after.starts_with('<') || after.starts_with("/<");
    return false;
}

void readTagName(SweepState& s, bool stopAfterSpan) {
    if (!readBufferedTagName(s, stopAfterSpan)) {
        readTagNameByteWise(s, stopAfterSpan);
    }
    s.terminator = s.current;
    s.handled = false;
}

void FirstSweep::run() {
    const auto unchangedLength = [this](std::string_view tag) { return unchangedTagLength(tag); };
    while (!s_.in.atEnd()) {
        if (s_.handled) {
            s_.gauge.advanceBelow(kSweepProgressCap);
            s_.handled = false;
        }
        if (s_.textBracketPending) {
            // The tag right after a "<" (or "</") that is text is read here, never copied in a
            // run, so that its rule knows.
            s_.current = s_.in.readChar();
            if (s_.current == '/') {
                s_.out.writeByte('/');
                s_.current = s_.in.readChar();
            }
        } else {
            s_.current = copyUntilRuleTag(s_.in, s_.out, unchangedLength);
        }
        if (s_.current == '<') {
            readTagAndDispatch();
        }
    }
}

std::size_t FirstSweep::unchangedTagLength(std::string_view tag) const {
    // A name starting with "span" ends there.
    if (tag.starts_with("span") || tag.starts_with("SPAN")) {
        return 0;
    }
    const std::size_t end = tagNameLength(tag);
    if (end == std::string_view::npos) {
        return 0;
    }
    // The general rule copies the tag, unless it looks for a class among its attributes.
    if (tag[end] != '>' && s_.options.removesStyleOverrides()) {
        return 0;
    }
    if (mayHaveOwnRule(tag.front()) &&
        firstSweepRule(tag.substr(0, end), s_.options) != ElementRule::general) {
        return 0;
    }
    return tagLength(tag, end);
}

void FirstSweep::readTagAndDispatch() {
    s_.followsTextBracket = std::exchange(s_.textBracketPending, false);
    if (!opensTag(s_)) {
        return;
    }
    readTagName(s_, true);
    const ElementRule rule = firstSweepRule(s_.tagName, s_.options);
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
    case ElementRule::inlineGraphics:
        inlineGraphicsRule(s_);
        return;
    case ElementRule::rawText:
        rawTextRule(s_);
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
    case ElementRule::instruction:
        instructionRule(s_);
        return;
    case ElementRule::general:
        generalRule();
        return;
    }
}

void FirstSweep::generalRule() {
    if (!s_.options.removesStyleOverrides() || s_.terminator == '>' || s_.terminator == kEndMark) {
        s_.copyTagUnchanged();
        return;
    }
    const std::string_view name = s_.nameAsRead();
    s_.out.writeChars(name);
    classRule(s_);
}

} // namespace qb
