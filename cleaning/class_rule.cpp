#include "cleaning/element_rules.h"
#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"
#include "cleaning/token_reads.h"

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

void recordClass(SweepState& s, const std::string& value) {
    if (s.tables == nullptr) {
        return;
    }
    const std::string_view tag = s.tagName();
    if (tag == "p" || tag == "P") {
        s.tables->paragraphClasses.countUse("p." + value);
    } else {
        s.tables->usedSelectors.add(std::string(tag) + "." + value);
    }
}

} // namespace

void classRule(SweepState& s) {
    using namespace std::string_view_literals;
    std::string token;
    const auto isClass = [&token] { return token == "class"sv || token == "CLASS"sv; };
    do {
        token = scanToken(s.in, 5, 'c', 'C');
    } while (token != ">"sv && !isClass() && !s.in.atEnd());
    if (token == ">"sv) {
        s.out.writeByte('>');
        return;
    }
    if (!isClass()) {
        return; // the page ended inside the tag
    }
    s.out.writeChars(6, " class");
    std::string value;
    s.current = readClassValue(s, value);
    s.out.writeByte('=');
    s.out.writeChars(value.size(), value);
    recordClass(s, value);
    if (s.current == ' ') {
        s.skipThroughTagEnd();
    }
    if (s.current == '>') {
        s.out.writeByte('>');
    }
}

} // namespace qb
