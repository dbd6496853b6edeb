#pragma once

#include "style/style_sheet.h"

#include <vector>

namespace qb {

class ProgressGauge;

// A declaration that rule `rule` keeps, and the later rules that held the same declaration and
// join the rule: their selectors are written after its own.
struct SharedDeclaration {
    std::size_t rule;
    std::vector<std::size_t> later;
};

// Joins rules that keep the same declaration, letter case ignored (ASCII and Windows-1251
// Cyrillic): the first rule that holds a declaration keeps it, and every later rule that holds
// it loses it and joins the first. Returns the declarations still kept, in the order of their
// rule, then slot; so a rule takes its joins by slot, then by later rule. A rule is never joined
// with itself. Advances the gauge below 94: one step per kept declaration, and up to 40,000
// steps per join into rule 150, 300, 450 or 600.
std::vector<SharedDeclaration> joinRules(StyleSheet& sheet, ProgressGauge& gauge);

} // namespace qb
