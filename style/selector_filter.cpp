#include "style/selector_filter.h"

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"
#include "style/sheet_end.h"

#include <string>
#include <string_view>

namespace qb {

namespace {

// The selectors of the rule being read: those in use that are written, the line breaks met,
// and how many of its selectors are in use at all.
struct RuleInProgress {
    std::string kept;       // "h1, h2" so far
    std::string lineBreaks; // the CRs and LFs met between its selectors since its first one
    int useCount = 0;
    bool started = false; // a selector of this rule has been read

    void keep(std::string_view selector) {
        if (!kept.empty()) {
            kept += ", ";
        }
        kept += selector;
    }
    void clear() {
        kept.clear();
        lineBreaks.clear();
        useCount = 0;
        started = false;
    }
};

std::string withoutBlanks(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != ' ') {
            result.push_back(c);
        }
    }
    return result;
}

class SelectorFilter {
  public:
    SelectorFilter(TextReader& in, ByteWriter& out, UsedSelectorsView used,
                   const ParagraphChoice& choice)
        : in_(in), out_(out), used_(used), choice_(choice) {}

    void run();

  private:
    // Reads the next character into c_; false at the end of the input. The "<" of the style
    // element's end tag ends the sheet (ended_); any other "<" is sheet text.
    bool next() {
        c_ = in_.readChar();
        ended_ = c_ == '<' && in_.comesNext("/style");
        return c_ != kEndMark;
    }
    bool readSelector(std::string& selector, bool& atRule);
    bool inUse(const std::string& selector) const;
    void judgeSelector(const std::string& selector);
    bool readBlock();
    bool copyAtRule();
    bool passLineBreaks();
    void writeLineBreaks();

    TextReader& in_;
    ByteWriter& out_;
    UsedSelectorsView used_;
    const ParagraphChoice& choice_;
    RuleInProgress rule_;
    char c_ = 0;
    bool ended_ = false;
    bool afterDroppedRule_ = false; // no selector read since a rule was dropped
};

void SelectorFilter::run() {
    if (!next()) {
        return;
    }
    while (!ended_) {
        std::string selector;
        bool atRule = false;
        if (!readSelector(selector, atRule)) {
            return;
        }
        if (atRule) {
            if (!copyAtRule()) {
                return;
            }
        } else {
            judgeSelector(withoutBlanks(selector));
            if (c_ == '{' && !readBlock()) {
                return;
            }
        }
        if (ended_) {
            break;
        }
        // Between selectors and rules only line breaks are written.
        if (!next() || !passLineBreaks()) {
            return;
        }
    }
    // The sheet ends at its end tag, which is copied. The line breaks of a rule left unfinished go
    // with it.
    if (!copyToSheetEnd(in_, out_)) {
        return;
    }
    out_.writeByte('<');
    if (in_.copyUntil(out_, '>') == '>') {
        out_.writeByte('>');
    }
}

// A selector runs to a space, "{", "," or the sheet's end; its first character is always part
// of it, and the "<" of the end tag never is. An "@" where a rule begins starts an at-rule
// instead; after a rule's first selector it is selector text, as the first sweep reads it.
bool SelectorFilter::readSelector(std::string& selector, bool& atRule) {
    for (;;) {
        if (ended_) {
            return true;
        }
        if (c_ == '@' && !rule_.started && withoutBlanks(selector).empty()) {
            atRule = true;
            return true;
        }
        selector.push_back(c_);
        if (c_ != '{' && !next()) {
            return false;
        }
        if (c_ == ' ' || c_ == '{' || c_ == ',' || ended_) {
            return true;
        }
    }
}

// A selector of the records, a class that paragraphs keep, or the rule for all paragraphs while
// no paragraph class is counted.
bool SelectorFilter::inUse(const std::string& selector) const {
    return used_.contains(selector) || choice_.keptClasses.contains(selector) ||
           (choice_.unclassed && selector == "p");
}

void SelectorFilter::judgeSelector(const std::string& selector) {
    if (!selector.empty()) {
        rule_.started = true;
    }
    if ((c_ != ' ' && c_ != ',') || selector.empty() || !inUse(selector)) {
        return;
    }
    ++rule_.useCount;
    if (choice_.dominant && selector == choice_.dominantClass) {
        rule_.keep("p");
    } else if (!selector.starts_with("p.") || choice_.keptClasses.contains(selector)) {
        rule_.keep(selector);
    }
}

// Reads a block through its "}". It is written, after the rule's kept selectors, when the rule
// has a selector in use and at least one of them is written; otherwise the rule is dropped.
bool SelectorFilter::readBlock() {
    std::string block(1, '{');
    do {
        if (!next()) {
            return false;
        }
        if (ended_) {
            return true; // the sheet ends inside the block, which is dropped
        }
        block.push_back(c_);
    } while (c_ != '}');
    afterDroppedRule_ = rule_.useCount == 0 || rule_.kept.empty();
    if (!afterDroppedRule_) {
        out_.writeBytes(rule_.kept);
        out_.writeByte(' ');
        writeLineBreaks();
        out_.writeBytes(block);
    }
    rule_.clear();
    return true;
}

// Copies an at-rule unchanged: through its ";" when one comes before any "{", else through the
// "}" that closes its block, nested braces counted. A "}" that closes nothing, which ends an
// at-rule in the first sweep's reader, is copied on here: the pages written must stay the same.
// It starts only where a rule begins, so no rule is in progress.
bool SelectorFilter::copyAtRule() {
    afterDroppedRule_ = false;
    int depth = 0;
    for (;;) {
        out_.writeByte(c_);
        if (!next()) {
            return false;
        }
        if (ended_) {
            return true;
        }
        if (c_ == '{') {
            ++depth;
        } else if (c_ == '}' && depth > 0 && --depth == 0) {
            out_.writeByte(c_);
            return true;
        } else if (c_ == ';' && depth == 0) {
            out_.writeByte(c_);
            return true;
        }
    }
}

// Reads past the CRs and LFs from c_ on, each as it stands: after a rule's first selector they
// wait, so that they follow the selectors that are written; after a rule that was dropped they go
// with it; after a rule kept or an at-rule they are written at once. So a sheet as the first sweep
// wrote it keeps its line breaks where its rules stay, and reads back the same. False at the end
// of the input.
bool SelectorFilter::passLineBreaks() {
    while (c_ == '\r' || c_ == '\n') {
        if (rule_.started) {
            rule_.lineBreaks.push_back(c_);
        } else if (!afterDroppedRule_) {
            out_.writeByte(c_);
        }
        if (!next()) {
            return false;
        }
    }
    return true;
}

void SelectorFilter::writeLineBreaks() {
    out_.writeBytes(rule_.lineBreaks);
    rule_.lineBreaks.clear();
}

} // namespace

void filterSelectors(TextReader& in, ByteWriter& out, UsedSelectorsView used,
                     const ParagraphChoice& choice) {
    SelectorFilter(in, out, used, choice).run();
}

} // namespace qb
