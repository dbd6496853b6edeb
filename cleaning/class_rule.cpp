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

// Where "class" or "CLASS" first stands in `text`, or npos.
std::size_t findClassWord(std::string_view text) {
    for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
        const std::string_view word = text.substr(i, 5);
        if ((text[i] == 'c' && word == "class") || (text[i] == 'C' && word == "CLASS")) {
            return i;
        }
    }
    return std::string_view::npos;
}

// How the search for the class attribute ended.
enum class ClassSearch { found, tagEnd, pageEnd, notBuffered };

// Looks for the class attribute straight in the reader's buffer when the tag's ">" is there:
// 5-character windows that restart at every "c" or "C" find exactly the first "class" or
// "CLASS" before the ">". Reads nothing when the ">" is not buffered.
ClassSearch searchBufferedClass(SweepState& s) {
    const std::string_view ahead = s.in.buffered();
    const std::size_t tagEnd = ahead.find('>');
    if (tagEnd == std::string_view::npos) {
        return ClassSearch::notBuffered;
    }
    const std::size_t word = findClassWord(ahead.substr(0, tagEnd));
    if (word == std::string_view::npos) {
        s.in.consume(tagEnd + 1);
        return ClassSearch::tagEnd;
    }
    s.in.consume(word + 5);
    return ClassSearch::found;
}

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

} // namespace

void classRule(SweepState& s) {
    // Reading on may move the reader's buffer under the tag name: keep a copy.
    const std::string tag(s.tagName);
    ClassSearch search = searchBufferedClass(s);
    if (search == ClassSearch::notBuffered) {
        search = scanForClass(s);
    }
    if (search == ClassSearch::tagEnd) {
        s.out.writeByte('>');
        return;
    }
    if (search == ClassSearch::pageEnd) {
        return;
    }
    s.out.writeChars(6, " class");
    std::string value;
    s.current = readClassValue(s, value);
    s.out.writeByte('=');
    s.out.writeChars(value.size(), value);
    recordClass(s, tag, value);
    if (s.current == ' ') {
        s.skipThroughTagEnd();
    }
    if (s.current == '>') {
        s.out.writeByte('>');
    }
}

} // namespace qb
