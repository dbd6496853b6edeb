#include "cleaning/element_rules.h"
#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"
#include "pageio/token_reads.h"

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

// How the search for the class attribute ended.
enum class ClassSearch { found, tagEnd, pageEnd };

// Reads on to the class attribute or the tag's end, window by window.
ClassSearch scanForClass(SweepState& s) {
    using namespace std::string_view_literals;
    std::string token;
    const auto isClass = [&token] { return token == "class"sv || token == "CLASS"sv; };
    do {
        token = scanToken(s.in, 5, 'c', 'C');
    } while (token != ">"sv && !isClass() && !s.in.atEnd());
    if (token == ">"sv) {
        return ClassSearch::tagEnd;
    }
    return isClass() ? ClassSearch::found : ClassSearch::pageEnd;
}

// Reads on to the class attribute or the tag's end: in place when the tag's end is buffered.
ClassSearch searchForClass(SweepState& s) {
    switch (searchBufferedTag(s.in, "class", "CLASS")) {
    case NameSearch::first:
    case NameSearch::second:
        return ClassSearch::found;
    case NameSearch::tagEnd:
        return ClassSearch::tagEnd;
    case NameSearch::notBuffered:
        break;
    }
    return scanForClass(s);
}

} // namespace

void classRule(SweepState& s) {
    // Reading on may move the reader's buffer under the tag name: keep a copy.
    const std::string tag(s.tagName);
    const ClassSearch search = searchForClass(s);
    if (search == ClassSearch::tagEnd) {
        s.out.writeByte('>');
        return;
    }
    if (search == ClassSearch::pageEnd) {
        return;
    }
    s.out.writeChars(" class");
    std::string value;
    s.current = readClassValue(s, value);
    s.out.writeByte('=');
    s.out.writeChars(value);
    recordClass(s, tag, value);
    if (s.current == ' ') {
        s.skipThroughTagEnd();
    }
    if (s.current == '>') {
        s.out.writeByte('>');
    }
}

} // namespace qb
