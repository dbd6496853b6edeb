#include "cleaning/attribute_search.h"
#include "cleaning/element_rules.h"
#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"

namespace qb {

namespace {

// Reads the class attribute's value, starting with the character that ended the tag name (a
// space normally, which is not taken; a CR is). The value ends at a space or ">". A value that
// starts with a double quote or an apostrophe runs to its closing quote, spaces included; a ">"
// ends it wherever it stands. Returns the character that ended it: " ", ">" or the end mark.
char readClassValue(SweepState& s, std::string& value) {
    char c = s.current;
    char quote = 0;
    bool quoteSeen = false; // only the value's first character (after a CR) may open a quote
    for (;;) {
        if (quote != 0 || (c != '=' && c != ' ')) {
            value.push_back(c);
            if (!quoteSeen && c != '\r') {
                quoteSeen = true;
                if (c == '"' || c == '\'') {
                    quote = c;
                }
            } else if (quote != 0 && c == quote) {
                quote = 0;
            }
        }
        c = s.in.readChar();
        if (c == kEndMark || c == '>' || (c == ' ' && quote == 0)) {
            return c;
        }
    }
}

void recordClass(SweepState& s, std::string_view tag, const std::string& value) {
    if (s.tables == nullptr) {
        return;
    }
    if (tag == "p" || tag == "P") {
        s.tables->paragraphClasses.countUse("p." + value);
    } else {
        s.tables->usedSelectors.add(std::string(tag) + "." + value);
    }
}

} // namespace

void classRule(SweepState& s) {
    // Reading on may move the reader's buffer under the tag name: keep a copy.
    const std::string tag(s.tagName);
    const AttributeKeeping keeping{KeptSet::tag, &s.out};
    const AttributeSearch found = findAttribute(s.in, "class", {}, keeping);
    if (found == AttributeSearch::tagEnd) {
        s.out.writeByte('>');
        return;
    }
    if (found == AttributeSearch::pageEnd) {
        return;
    }
    s.out.writeChars(" class");
    std::string value;
    s.current = readClassValue(s, value);
    s.out.writeByte('=');
    s.out.writeChars(value);
    recordClass(s, tag, value);
    if (s.current == ' ') {
        s.keepThroughTagEnd(keeping);
    } else if (s.current == '>') {
        s.out.writeByte('>');
    }
}

} // namespace qb
