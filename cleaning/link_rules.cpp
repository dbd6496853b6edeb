#include "cleaning/element_rules.h"
#include "cleaning/link_report.h"
#include "cleaning/sweep_state.h"
#include "pageio/token_reads.h"

namespace qb {

namespace {

// Drops the rest of a tag whose attribute value has been copied, keeping only its ">".
void dropRestOfTag(SweepState& s) {
    s.skipThroughTagEnd();
    if (s.current == '>') {
        s.out.writeByte('>');
    }
}

// Reads tokens until one of the two attribute names or ">" comes, or the input ends; everything
// read meanwhile is dropped. Returns the token, or an empty text at the end of the input.
std::string findAttribute(SweepState& s, std::size_t n, char c1, char c2, std::string_view name1,
                          std::string_view name2) {
    // The names' first characters are the start characters and their others are not, so when
    // the tag's end is buffered a plain search finds what the windows would.
    switch (searchBufferedTag(s.in, name1, name2)) {
    case NameSearch::first:
        return std::string(name1);
    case NameSearch::second:
        return std::string(name2);
    case NameSearch::tagEnd:
        return ">";
    case NameSearch::notBuffered:
        break;
    }
    for (;;) {
        std::string token = scanToken(s.in, n, c1, c2);
        if (token == std::string_view(">") || token == name1 || token == name2) {
            return token;
        }
        if (s.in.atEnd()) {
            return {};
        }
    }
}

// How the copy of an attribute's value ended.
enum class ValueEnd { secondQuote, tagEnd, pageEnd };

// Where the copy of a value ends in `text`: just after its second double quote or its ">", or
// npos when neither is there.
std::size_t valueCopyLength(std::string_view text) {
    // A plain loop: find_first_of looks each byte up in the set with a call of its own.
    bool afterQuote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '>' || (text[i] == '"' && afterQuote)) {
            return i + 1;
        }
        afterQuote = afterQuote || text[i] == '"';
    }
    return std::string_view::npos;
}

// Copies the value after an attribute's name up to and including its second double quote, or
// through the tag's ">", or to the end of the page. `quoted` gets the part between the two quotes,
// both included, when there were two.
ValueEnd copyValue(SweepState& s, std::string& quoted) {
    const std::string_view ahead = s.in.buffered();
    if (const std::size_t length = valueCopyLength(ahead); length != std::string_view::npos) {
        const std::string_view copied = ahead.substr(0, length);
        s.out.writeBytes(copied);
        s.in.consume(length);
        s.current = copied.back();
        if (s.current == '>') {
            return ValueEnd::tagEnd;
        }
        quoted.assign(copied.substr(copied.find('"')));
        return ValueEnd::secondQuote;
    }
    int quotes = 0;
    do {
        if (quotes == 1) {
            quoted.push_back(s.current);
        }
        s.current = s.in.readChar();
        if (s.current == kEndMark) {
            return ValueEnd::pageEnd;
        }
        s.out.writeByte(s.current);
        if (s.current == '"' && ++quotes == 2) {
            quoted.push_back(s.current);
        }
    } while (quotes < 2 && s.current != '>');
    return quotes == 2 ? ValueEnd::secondQuote : ValueEnd::tagEnd;
}

} // namespace

void imageRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars("img>");
        return;
    }
    const std::string token = findAttribute(s, 3, 's', 'S', "src", "SRC");
    if (token.empty()) {
        s.out.writeChars("img");
        return;
    }
    if (token == ">") {
        s.out.writeChars("img>");
        return;
    }
    s.out.writeChars("img src");
    std::string quoted;
    if (copyValue(s, quoted) == ValueEnd::secondQuote) {
        dropRestOfTag(s);
    }
}

void anchorRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars("a>");
        return;
    }
    const std::string token = findAttribute(s, 4, 'h', 'n', "href", "name");
    s.out.writeByte('a');
    if (token.empty()) {
        return;
    }
    if (token == ">") {
        s.out.writeByte('>');
        return;
    }
    s.out.writeByte(' ');
    s.out.writeChars(token);

    // The link value collected is the quoted part, both quotes included.
    std::string linkValue;
    const ValueEnd end = copyValue(s, linkValue);
    if (end == ValueEnd::pageEnd) {
        return;
    }
    const bool quoted = end == ValueEnd::secondQuote;
    if (quoted && s.report != nullptr) {
        // Only a quoted value gets a line, so only such a value is worth a request. The probe
        // is asked for the value without its quotes.
        std::optional<std::shared_future<bool>> answer;
        if (s.prober != nullptr) {
            answer = s.prober->probe(std::string_view(linkValue).substr(1, linkValue.size() - 2),
                                     s.pageFolder);
        }
        s.report->writeLink(linkValue, std::move(answer));
    }
    if (quoted) {
        dropRestOfTag(s);
    }
}

} // namespace qb
