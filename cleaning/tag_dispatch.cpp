#include "cleaning/tag_dispatch.h"

#include "style/cleaning_options.h"

#include <array>

namespace qb {

namespace {

enum class Condition { none, removeSpanDiv, removeStyleOverridesExceptTables };

struct DispatchEntry {
    std::string_view lower;
    std::string_view upper;
    Condition condition;
    ElementRule rule;
};

// In the order the rules are tried. The conditional comment comes before the catch-all for keys
// starting with "!", which is handled in firstSweepRule.
constexpr std::array kDispatchTable{
    DispatchEntry{"!--[if>", "!--[IF>", Condition::none, ElementRule::conditionalComment},
    DispatchEntry{"html>", "HTML>", Condition::none, ElementRule::html},
    DispatchEntry{"meta>", "META>", Condition::none, ElementRule::meta},
    DispatchEntry{"link>", "LINK>", Condition::none, ElementRule::link},
    DispatchEntry{"style>", "STYLE>", Condition::none, ElementRule::styleElement},
    DispatchEntry{"span>", "SPAN>", Condition::none, ElementRule::spanStart},
    DispatchEntry{"/span>", "/SPAN>", Condition::removeSpanDiv, ElementRule::spanEnd},
    DispatchEntry{"script>", "SCRIPT>", Condition::none, ElementRule::script},
    DispatchEntry{"noscript>", "NOSCRIPT>", Condition::none, ElementRule::noscript},
    DispatchEntry{"table>", "TABLE>", Condition::removeStyleOverridesExceptTables,
                  ElementRule::table},
    DispatchEntry{"img>", "IMG>", Condition::none, ElementRule::image},
    DispatchEntry{"a>", "A>", Condition::none, ElementRule::anchor},
};

bool conditionHolds(Condition condition, const CleaningOptions& options) {
    switch (condition) {
    case Condition::none:
        return true;
    case Condition::removeSpanDiv:
        return options.removeSpanDiv;
    case Condition::removeStyleOverridesExceptTables:
        return options.removeStyleOverridesExceptTables;
    }
    return false;
}

bool isSpanEndKey(std::string_view key) { return key == "/span>" || key == "/SPAN>"; }

} // namespace

ElementRule firstSweepRule(std::string_view tagKey, const CleaningOptions& options) {
    const DispatchEntry& conditional = kDispatchTable.front();
    if (tagKey == conditional.lower || tagKey == conditional.upper) {
        return conditional.rule;
    }
    if (!tagKey.empty() && tagKey.front() == '!') {
        return ElementRule::commentOrDeclaration;
    }
    for (const auto& entry : kDispatchTable) {
        if ((tagKey == entry.lower || tagKey == entry.upper) &&
            conditionHolds(entry.condition, options)) {
            return entry.rule;
        }
    }
    return ElementRule::general;
}

bool writesOpeningBracketAtOnce(std::string_view tagKey, const CleaningOptions& options) {
    if (tagKey == "span>" || tagKey == "SPAN>") {
        return false;
    }
    return !(isSpanEndKey(tagKey) && options.removeSpanDiv);
}

} // namespace qb
