#include "cleaning/second_sweep.h"

#include "cleaning/element_rules.h"
#include "cleaning/first_sweep.h"

namespace qb {

void SecondSweep::run() {
    while (!s_.in.atEnd()) {
        s_.current = s_.in.copyUntil(s_.out, '<');
        if (s_.current == '<') {
            readTagAndDispatch();
        }
    }
}

void SecondSweep::readTagAndDispatch() {
    readTagName(s_, false);
    s_.out.writeByte('<');
    // Names are compared as views, length first: nearly every tag goes to the last branch.
    const std::string_view name = s_.tagName;
    if (name == "p" || name == "P") {
        paragraphRule();
    } else if (name == "!--[if" || name == "!--[IF") {
        conditionalCommentRule(s_);
    } else if (name == "style" || name == "STYLE") {
        styleRule();
    } else {
        s_.copyTagUnchanged();
    }
}

void SecondSweep::paragraphRule() {
    if (s_.terminator == kEndMark) {
        s_.out.writeByte('p');
        return;
    }
    if (s_.terminator != '>') {
        s_.skipThroughTagEnd();
        if (s_.current == kEndMark) {
            s_.out.writeByte('p');
            return;
        }
    }
    s_.out.writeChars(2, "p>");
}

void SecondSweep::styleRule() {
    // The start tag's attributes are dropped: the sheet starts after the tag.
    if (s_.terminator != '>' && s_.terminator != kEndMark) {
        s_.skipThroughTagEnd();
    }
    if (s_.terminator == kEndMark || s_.current == kEndMark) {
        s_.out.writeChars(5, "style");
        return;
    }
    s_.out.writeChars(6, "style>");
    filterSelectors(s_, used_, choice_);
}

} // namespace qb
