#include "style/rule_joining.h"

#include "batch/progress_gauge.h"
#include "style/folded_text_numbers.h"

namespace qb {

namespace {

constexpr int kJoinCap = 94;
// Steps of one join into a rule that counts every selector comparison.
constexpr int kComparisonSteps = 200 * 200;

// Joins into these rules (numbered from 1) step the gauge for every selector comparison.
bool stepsEveryComparison(std::size_t rule) {
    const std::size_t number = rule + 1;
    return number == 150 || number == 300 || number == 450 || number == 600;
}

void stepComparisons(ProgressGauge& gauge) {
    for (int step = 0; step < kComparisonSteps && gauge.position() < kJoinCap; ++step) {
        gauge.advanceBelow(kJoinCap);
    }
}

// Groups the declarations by text, letter case ignored, in the order of their first rule and
// slot, and empties them in every later rule. Equal texts name the same property, so they
// share a slot.
std::vector<SharedDeclaration> groupDeclarations(StyleSheet& sheet) {
    std::vector<SharedDeclaration> groups;
    // Rules of one sheet share many declarations: room for one distinct text per rule to start.
    FoldedTextNumbers texts(sheet.rules.size());
    for (std::size_t rule = 0; rule < sheet.rules.size(); ++rule) {
        const SheetRule& read = sheet.rules[rule];
        for (std::size_t i = 0; i < read.declarationCount; ++i) {
            std::string_view& declaration = sheet.declarations[read.firstDeclaration + i];
            const std::size_t group = texts.numberOf(declaration);
            if (group == groups.size()) {
                groups.push_back({rule, {}});
            } else if (groups[group].rule != rule) {
                groups[group].later.push_back(rule);
                declaration = {};
            }
        }
    }
    return groups;
}

} // namespace

std::vector<SharedDeclaration> joinRules(StyleSheet& sheet, ProgressGauge& gauge) {
    std::vector<SharedDeclaration> groups = groupDeclarations(sheet);
    for (const SharedDeclaration& group : groups) {
        if (stepsEveryComparison(group.rule)) {
            for (std::size_t join = 0; join < group.later.size(); ++join) {
                stepComparisons(gauge);
            }
        }
        gauge.advanceBelow(kJoinCap);
    }
    return groups;
}

} // namespace qb
