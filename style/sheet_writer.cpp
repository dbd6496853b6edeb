#include "style/sheet_writer.h"

#include "pageio/byte_writer.h"
#include "style/folded_text_numbers.h"

#include <string_view>

namespace qb {

namespace {

// Writes the selectors of one rule after another, each text once per rule, letter case ignored.
class SelectorWriter {
  public:
    SelectorWriter(const StyleSheet& sheet, ByteWriter& out) : rules_(sheet.rules), out_(out) {
        FoldedTextNumbers texts(sheet.selectors.size());
        selectors_.reserve(sheet.selectors.size());
        for (const std::string_view selector : sheet.selectors) {
            selectors_.push_back({selector, texts.numberOf(selector)});
        }
        writtenFor_.assign(texts.count(), kNoRule);
    }

    // Starts the selector list of rule `rule` with its own selectors, all of them, repeated ones
    // included.
    void startRule(std::size_t rule) {
        rule_ = rule;
        first_ = true;
        const SheetRule& own = rules_[rule];
        for (std::size_t i = own.firstSelector; i < own.firstSelector + own.selectorCount; ++i) {
            writtenFor_[selectors_[i].number] = rule;
            write(selectors_[i].text);
        }
    }

    // Goes on with the selectors of rule `joined` that the list does not hold yet.
    void addRule(std::size_t joined) {
        const SheetRule& other = rules_[joined];
        for (std::size_t i = other.firstSelector; i < other.firstSelector + other.selectorCount;
             ++i) {
            const Selector& selector = selectors_[i];
            if (writtenFor_[selector.number] != rule_) {
                writtenFor_[selector.number] = rule_;
                write(selector.text);
            }
        }
    }

  private:
    // Selectors are joined by ", ", but a piece that is a lone "," (a separator read after blanks)
    // is followed by a space alone: ", " after it would read back as one more such piece.
    void write(std::string_view selector) {
        if (!first_) {
            out_.writeBytes(afterSeparator_ ? " " : ", ");
        }
        out_.writeBytes(selector);
        first_ = false;
        afterSeparator_ = selector == ",";
    }

    static constexpr std::size_t kNoRule = static_cast<std::size_t>(-1);

    // A selector with its number: equal texts, letter case ignored, share a number.
    struct Selector {
        std::string_view text;
        std::size_t number;
    };

    const std::vector<SheetRule>& rules_;
    ByteWriter& out_;
    std::vector<Selector> selectors_;     // the sheet's selectors, in order
    std::vector<std::size_t> writtenFor_; // per number, the last rule it was written for
    std::size_t rule_ = kNoRule;
    bool first_ = true;           // no selector written yet for the rule
    bool afterSeparator_ = false; // the last selector written is a lone ","
};

void writeDeclarations(const StyleSheet& sheet, const SheetRule& rule, ByteWriter& out) {
    out.writeByte(' ');
    out.writeBytes(sheet.lineBreak);
    out.writeBytes("{ ");
    bool first = true;
    for (std::size_t i = rule.firstDeclaration; i < rule.firstDeclaration + rule.declarationCount;
         ++i) {
        const std::string_view declaration = sheet.declarations[i];
        if (!declaration.empty()) {
            if (!first) {
                out.writeBytes("; ");
            }
            out.writeBytes(declaration);
            first = false;
        }
    }
    out.writeBytes(";}");
    out.writeBytes(sheet.lineBreak);
}

} // namespace

void writeStyleSheet(const StyleSheet& sheet, const std::vector<SharedDeclaration>& kept,
                     ByteWriter& out) {
    SelectorWriter selectors(sheet, out);
    auto atRule = sheet.atRules.begin();
    auto declaration = kept.begin();
    for (std::size_t rule = 0; rule <= sheet.rules.size(); ++rule) {
        for (; atRule != sheet.atRules.end() && atRule->rulesBefore == rule; ++atRule) {
            out.writeBytes(atRule->text);
            out.writeBytes(sheet.lineBreak);
        }
        // A rule is written when it still keeps a declaration.
        if (declaration == kept.end() || declaration->rule != rule) {
            continue;
        }
        selectors.startRule(rule);
        for (; declaration != kept.end() && declaration->rule == rule; ++declaration) {
            for (const std::size_t joined : declaration->later) {
                selectors.addRule(joined);
            }
        }
        writeDeclarations(sheet, sheet.rules[rule], out);
    }
}

} // namespace qb
