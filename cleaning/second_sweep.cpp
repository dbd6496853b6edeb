#include "cleaning/second_sweep.h"

#include "cleaning/cut_down_tag.h"
#include "cleaning/element_rules.h"
#include "cleaning/first_sweep.h"
#include "cleaning/presentation_attributes.h"
#include "cleaning/tag_dispatch.h"
#include "cleaning/unchanged_tags.h"
#include "style/selector_filter.h"

namespace qb {

namespace {

// Whether a tag whose name starts with `c` may be one the sweep changes, or one that starts an
// element it copies whole: "p", "!--[if", "style", "script", "noscript", "svg", "math",
// "textarea", "title", "xmp", "table" (in lower or upper case), a comment ("!--", which may hold
// ">" before its end) or an instruction ("?"; a PHP block may hold ">" before its end).
bool mayBeChanged(char c) {
    return c == 'p' || c == 'P' || c == '!' || c == 's' || c == 'S' || c == 'n' || c == 'N' ||
           c == 'm' || c == 'M' || c == '?' || c == 't' || c == 'T' || c == 'x' || c == 'X';
}

} // namespace

void SecondSweep::run() {
    // Any tag but those is copied as it stands: its name, what ended it and the rest through the
    // ">", exactly what reading the name and copying the tag gives.
    const auto unchangedLength = [](std::string_view tag) -> std::size_t {
        if (tag.empty() || mayBeChanged(tag.front())) {
            return 0;
        }
        const std::size_t nameLength = tagNameLength(tag);
        return nameLength == std::string_view::npos ? 0 : tagLength(tag, nameLength);
    };
    while (!s_.in.atEnd()) {
        s_.current = copyUntilRuleTag(s_.in, s_.out, unchangedLength);
        if (s_.current == '<') {
            readTagAndDispatch();
        }
    }
}

void SecondSweep::readTagAndDispatch() {
    if (!opensTag(s_)) {
        return;
    }
    readTagName(s_, false);
    s_.out.writeByte('<');
    // Names are compared as views, length first. Keep mayBeChanged in step with these names.
    // Conditional comments, scripts, noscript elements, inline graphics and formulas, raw text,
    // instructions and, while tables are kept whole, tables are copied whole, as in the first
    // sweep: their content is not markup the sweep may rewrite.
    const std::string_view name = s_.tagName;
    if (name == "p" || name == "P") {
        paragraphRule();
    } else if (name == "!--[if" || name == "!--[IF") {
        conditionalCommentRule(s_);
    } else if (name.starts_with('!')) {
        commentOrDeclarationRule(s_);
    } else if (name == "style" || name == "STYLE") {
        styleRule();
    } else if (name == "script" || name == "SCRIPT") {
        scriptRule(s_);
    } else if (name == "noscript" || name == "NOSCRIPT") {
        noscriptRule(s_);
    } else if (name == "svg" || name == "SVG" || name == "math" || name == "MATH") {
        inlineGraphicsRule(s_);
    } else if (const ElementRule rule = firstSweepRule(name, s_.options);
               rule == ElementRule::rawText) {
        rawTextRule(s_);
    } else if (rule == ElementRule::table) {
        tableRule(s_);
    } else if (isInstructionName(name)) {
        instructionRule(s_);
    } else {
        s_.copyTagUnchanged();
    }
}

void SecondSweep::paragraphRule() {
    s_.out.writeByte('p');
    if (s_.terminator == kEndMark) {
        return;
    }
    if (s_.terminator == '>' || skipClassOnly()) {
        s_.out.writeByte('>');
        return;
    }
    // A paragraph loses its class and its presentation; everything else stays, in page order.
    cutDownTag(s_, [this](const TagAttribute& attribute) { writeKept(s_.out, attribute, false); });
}

bool SecondSweep::skipClassOnly() {
    // Nearly every paragraph the first sweep wrote holds its class alone: "class=" and a value
    // without blanks or quotes (which no attribute can follow) through the tag's end, whole in
    // the buffer. It has nothing to keep and is read past at once.
    constexpr std::string_view kClass = "class=";
    const std::string_view ahead = s_.in.buffered();
    if (!ahead.starts_with(kClass)) {
        return false;
    }
    std::size_t at = kClass.size();
    while (at < ahead.size() && ahead[at] != '>' && ahead[at] != '"' && ahead[at] != '\'' &&
           static_cast<unsigned char>(ahead[at]) > ' ') {
        ++at;
    }
    if (at == ahead.size() || ahead[at] != '>') {
        return false;
    }
    s_.in.consume(at + 1);
    return true;
}

void SecondSweep::styleRule() {
    // The start tag's attributes are dropped: the sheet starts after the tag.
    if (s_.terminator != '>' && s_.terminator != kEndMark) {
        s_.skipThroughTagEnd();
    }
    if (s_.terminator == kEndMark || s_.current == kEndMark) {
        s_.out.writeChars("style");
        return;
    }
    s_.out.writeChars("style>");
    filterSelectors(s_.in, s_.out, used_, choice_);
}

} // namespace qb
