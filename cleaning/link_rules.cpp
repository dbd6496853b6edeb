#include "cleaning/element_rules.h"
#include "cleaning/link_report.h"
#include "cleaning/sweep_state.h"
#include "cleaning/token_reads.h"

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

} // namespace

void imageRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars(4, "img>");
        return;
    }
    const std::string token = findAttribute(s, 3, 's', 'S', "src", "SRC");
    if (token.empty()) {
        s.out.writeChars(3, "img");
        return;
    }
    if (token == ">") {
        s.out.writeChars(4, "img>");
        return;
    }
    s.out.writeChars(7, "img src");
    // The value is copied up to its second double quote, or through the tag's ">".
    int quotes = 0;
    do {
        s.current = s.in.readChar();
        if (s.current == kEndMark) {
            return;
        }
        s.out.writeByte(s.current);
        if (s.current == '"') {
            ++quotes;
        }
    } while (quotes < 2 && s.current != '>');
    if (s.current != '>') {
        dropRestOfTag(s);
    }
}

void anchorRule(SweepState& s) {
    s.handled = true;
    if (s.terminator == '>') {
        s.out.writeChars(2, "a>");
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
    s.out.writeChars(token.size(), token);

    // The value is copied up to its second double quote, or through the tag's ">"; the link
    // value collected is the quoted part, both quotes included.
    std::string linkValue;
    int quotes = 0;
    do {
        if (quotes == 1) {
            linkValue.push_back(s.current);
        }
        s.current = s.in.readChar();
        if (s.current == kEndMark) {
            return;
        }
        s.out.writeByte(s.current);
        if (s.current == '"' && ++quotes == 2) {
            linkValue.push_back(s.current);
        }
    } while (quotes < 2 && s.current != '>');

    const bool quoted = quotes == 2;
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
