#pragma once

#include "style/text_store.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// One rule of a sheet: `selectorCount` entries of StyleSheet::selectors from `firstSelector` on,
// and `declarationCount` kept declarations of StyleSheet::declarations from `firstDeclaration`
// on, in ascending slot order.
struct SheetRule {
    std::size_t firstSelector = 0;
    std::size_t selectorCount = 0;
    std::size_t firstDeclaration = 0;
    std::size_t declarationCount = 0;
};

// An at-rule kept as read, from "@" to its ";" or the "}" closing its block. It is written after
// the first `rulesBefore` rules of the sheet.
struct KeptAtRule {
    std::size_t rulesBefore;
    std::string text;
};

// A sheet as read. The selectors and declarations are views of texts in the two stores; the
// selectors have a store of their own, so that those of many rules lie close together when a
// joined rule lists them. A kept declaration runs from the first byte of the property name to
// the end of the value, as read; it becomes empty when joining moves it into an earlier rule
// that holds the same one. The selectors and declarations are deques, so that a long sheet
// grows without moving them. `lineBreak` is the sheet's own line break, the first one between
// its rules or selector pieces (CR LF, LF or a lone CR; CR LF when there is none): the rules are
// written with it, so that a sheet keeps its page's line breaks and reads back as it was written.
struct StyleSheet {
    TextStore selectorTexts;
    TextStore declarationTexts;
    std::deque<std::string_view> selectors;    // every selector piece, in reading order
    std::deque<std::string_view> declarations; // the kept ones, by rule and slot
    std::vector<SheetRule> rules;
    std::vector<KeptAtRule> atRules;
    std::string_view lineBreak = "\r\n";
};

} // namespace qb
