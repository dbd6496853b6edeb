#include "style/sheet_reader.h"

#include "batch/progress_gauge.h"
#include "options/cleaning_options.h"
#include "pageio/text_reader.h"
#include "style/declaration_match.h"

#include <string>
#include <string_view>
#include <vector>

namespace qb {

namespace {

// Results of a read besides a byte (0 to 255).
constexpr int kEndTag = -1;
constexpr int kEndOfInput = -2;

// The rule whose reading advances the gauge, and the caps of its two steps.
constexpr std::size_t kSteppedRule = 600;
constexpr int kBlockReadCap = 93;
constexpr int kBlockKeptCap = 94;

// A selector piece ends at one of these bytes.
bool endsPiece(int c) {
    return c == ',' || c == ' ' || c == '{' || c == '\r';
}

// The reading of one sheet. Every read goes through next(), so "<" followed by "/" ends the
// sheet wherever it stands.
class SheetReading {
  public:
    SheetReading(TextReader& in, const CleaningOptions& options, ProgressGauge& gauge,
                 StyleSheet& sheet)
        : in_(in), dropAtRules_(options.removeStyleImports), gauge_(gauge), sheet_(sheet),
          properties_(options) {}

    int run();

  private:
    // The next byte, kEndTag for "<" followed by "/" (the "/" stays unread), or kEndOfInput.
    int next() {
        const char c = in_.readChar();
        if (c != '<' && c != kEndMark) {
            return static_cast<unsigned char>(c);
        }
        return endOrLessThan(c);
    }
    int endOrLessThan(char c);
    void watchLineBreak(char c);
    bool skipBlanks();
    int readThrough(int stop);
    int skipToRule(bool beforeFirstRule);
    int readAtRule();
    int readRule(int first);
    int readSelectors(int first);
    int readBlock();

    TextReader& in_;
    bool dropAtRules_;
    ProgressGauge& gauge_;
    StyleSheet& sheet_;
    KeptProperties properties_;
    std::vector<char> block_; // a vector: appending a byte stays inline
    bool lineBreakKnown_ = false;
    bool crSeen_ = false; // the sheet's first line break starts with a CR
};

// Reads rules until the sheet ends: at the style element's end tag, or inside a rule. Returns
// the mark that ended the sheet.
int SheetReading::run() {
    int c = skipToRule(true);
    while (c >= 0) {
        const int done = readRule(c);
        if (done < 0) {
            return done;
        }
        c = skipToRule(false);
    }
    return c;
}

// After "<" or the end mark: kEndOfInput, kEndTag for the "<" of "</style" (in any letter case,
// as a browser reads it: a sheet that ran on past "</Style>" would take the rest of the page with
// it), the "/" left unread, or "<", which is sheet text like any other byte. Where "</style" goes
// on as a longer name ("</styles"), which ends nothing in a browser, the style element's rule
// copies the rest of the sheet as it stands.
int SheetReading::endOrLessThan(char c) {
    if (c == kEndMark) {
        return kEndOfInput;
    }
    return in_.comesNext("/style") ? kEndTag : '<';
}

// The sheet's line break is the first one met where blanks are skipped (between rules and
// between selector pieces, a CR that ends a piece included): CR LF, LF or a lone CR. Line breaks
// inside selector pieces, blocks, at-rules and comments do not count: they stay where they are
// when the sheet is written, while those between the pieces and rules are the writer's own, so
// a sheet written with its line break reads back with the same one. Each byte after a CR decides
// between CR LF and a lone CR.
void SheetReading::watchLineBreak(char c) {
    if (crSeen_) {
        sheet_.lineBreak = c == '\n' ? "\r\n" : "\r";
        lineBreakKnown_ = true;
    } else if (c == '\r') {
        sheet_.lineBreak = "\r";
        crSeen_ = true;
    } else if (c == '\n') {
        sheet_.lineBreak = "\n";
        lineBreakKnown_ = true;
    }
}

// Consumes bytes of value 32 or less, as TextReader::skipBlanks, watching them for the sheet's
// line break. True when the end of the input was met; otherwise the first byte above 32 stays
// unread.
bool SheetReading::skipBlanks() {
    for (;;) {
        const char c = in_.readChar();
        if (c == kEndMark) {
            return true;
        }
        if (!lineBreakKnown_) {
            watchLineBreak(c);
        }
        if (static_cast<unsigned char>(c) > 32) {
            in_.unreadLast();
            return false;
        }
    }
}

// Reads bytes up to and including `stop`. Returns `stop` or the mark that ended the sheet.
int SheetReading::readThrough(int stop) {
    for (;;) {
        const int c = next();
        if (c < 0 || c == stop) {
            return c;
        }
    }
}

// Skips blanks, comments, comment markers and at-rules where a rule could begin. Returns the
// first byte of the rule or a mark. "/" skips through the next "/", "<!--" is skipped, and
// between rules "-" skips through the next ">" (the marker that closes a comment around the
// sheet).
int SheetReading::skipToRule(bool beforeFirstRule) {
    for (;;) {
        if (skipBlanks()) {
            return kEndOfInput;
        }
        const int c = next();
        int skipped = 0;
        if (c == '/') {
            skipped = readThrough('/');
        } else if (c == '@') {
            skipped = readAtRule();
        } else if (c == '<' && in_.comesNext("!--")) {
            in_.consume(3);
        } else if (c == '-' && !beforeFirstRule) {
            skipped = readThrough('>');
        } else {
            return c;
        }
        if (skipped < 0) {
            return skipped;
        }
    }
}

// After "@": reads the at-rule up to the first ";" before any "{", or else up to the "}" that
// closes its block, nested blocks counted (a "}" that closes nothing ends it too). Keeps it
// among the rules unless at-rules are dropped.
int SheetReading::readAtRule() {
    std::string text = "@";
    int depth = 0;
    for (;;) {
        const int c = next();
        if (c < 0) {
            return c;
        }
        text += static_cast<char>(c);
        if (c == ';' && depth == 0) {
            break;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth <= 0) {
            break;
        }
    }
    if (!dropAtRules_) {
        sheet_.atRules.push_back({sheet_.rules.size(), std::move(text)});
    }
    return 0;
}

// Reads a rule whose first byte is `first`: its selectors, if any, and its block. Returns 0 once
// the rule is complete and stored, or the mark that ended the sheet inside it.
int SheetReading::readRule(int first) {
    SheetRule rule;
    rule.firstSelector = sheet_.selectors.size();
    int end = first == '{' ? first : readSelectors(first);
    if (end >= 0) {
        end = readBlock();
    }
    if (end < 0) {
        sheet_.selectors.resize(rule.firstSelector);
        return end;
    }
    rule.selectorCount = sheet_.selectors.size() - rule.firstSelector;
    const bool stepped = sheet_.rules.size() + 1 == kSteppedRule;
    if (stepped) {
        gauge_.advanceBelow(kBlockReadCap);
    }
    rule.firstDeclaration = sheet_.declarations.size();
    rule.declarationCount =
        keepDeclarations(std::string_view(block_.data(), block_.size()), properties_, sheet_);
    if (stepped) {
        gauge_.advanceBelow(kBlockKeptCap);
    }
    sheet_.rules.push_back(std::move(rule));
    return 0;
}

// Reads selector pieces into the sheet, the first starting with `first` (not "{"), up to the "{"
// that opens the block. A piece ends at ",", a space, a CR or "{"; after the blanks that follow a
// piece, the next byte starts a new piece even when it is a separator itself. Returns "{" or a
// mark.
int SheetReading::readSelectors(int first) {
    TextStore& texts = sheet_.selectorTexts;
    int c = first;
    for (;;) {
        texts.push(static_cast<char>(c));
        while (!endsPiece(c)) {
            c = next();
            if (c < 0) {
                return c;
            }
            if (!endsPiece(c)) {
                texts.push(static_cast<char>(c));
            }
        }
        sheet_.selectors.push_back(texts.finish());
        if (c == '\r' && !lineBreakKnown_) {
            watchLineBreak('\r');
        }
        if (c == '{') {
            return c;
        }
        if (skipBlanks()) {
            return kEndOfInput;
        }
        c = next();
        if (c < 0 || c == '{') {
            return c;
        }
    }
}

// Reads the block after its "{" into block_, up to the first "}" (not kept). Returns "}" or a
// mark.
int SheetReading::readBlock() {
    block_.clear();
    for (;;) {
        const int c = next();
        if (c < 0 || c == '}') {
            return c;
        }
        block_.push_back(static_cast<char>(c));
    }
}

} // namespace

SheetEnd readStyleSheet(TextReader& in, const CleaningOptions& options, ProgressGauge& gauge,
                        StyleSheet& sheet) {
    SheetReading reading(in, options, gauge, sheet);
    return reading.run() == kEndOfInput ? SheetEnd::endOfInput : SheetEnd::endTag;
}

} // namespace qb
