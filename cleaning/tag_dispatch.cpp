#include "cleaning/tag_dispatch.h"

#include "options/cleaning_options.h"

#include <array>
#include <bit>
#include <cstdint>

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
    DispatchEntry{"!--[if", "!--[IF", Condition::none, ElementRule::conditionalComment},
    DispatchEntry{"html", "HTML", Condition::none, ElementRule::html},
    DispatchEntry{"meta", "META", Condition::none, ElementRule::meta},
    DispatchEntry{"link", "LINK", Condition::none, ElementRule::link},
    DispatchEntry{"style", "STYLE", Condition::none, ElementRule::styleElement},
    DispatchEntry{"span", "SPAN", Condition::none, ElementRule::spanStart},
    DispatchEntry{"/span", "/SPAN", Condition::removeSpanDiv, ElementRule::spanEnd},
    DispatchEntry{"script", "SCRIPT", Condition::none, ElementRule::script},
    DispatchEntry{"noscript", "NOSCRIPT", Condition::none, ElementRule::noscript},
    DispatchEntry{"svg", "SVG", Condition::none, ElementRule::inlineGraphics},
    DispatchEntry{"math", "MATH", Condition::none, ElementRule::inlineGraphics},
    DispatchEntry{"textarea", "TEXTAREA", Condition::none, ElementRule::rawText},
    DispatchEntry{"title", "TITLE", Condition::none, ElementRule::rawText},
    DispatchEntry{"xmp", "XMP", Condition::none, ElementRule::rawText},
    DispatchEntry{"table", "TABLE", Condition::removeStyleOverridesExceptTables,
                  ElementRule::table},
    DispatchEntry{"img", "IMG", Condition::none, ElementRule::image},
    DispatchEntry{"a", "A", Condition::none, ElementRule::anchor},
};

// The table's entries grouped by key length and first byte, a bit per entry in table order: a key
// is only compared with the entries of its own length and first byte, and any other key goes to
// the general rule at once, which is what nearly every tag of a page does (end tags included).
constexpr std::size_t kLongestKey = 8;
using EntryBits = std::uint32_t;
static_assert(kDispatchTable.size() <= 32);
constexpr std::array<std::array<EntryBits, 256>, kLongestKey + 1> kBuckets = [] {
    std::array<std::array<EntryBits, 256>, kLongestKey + 1> buckets{};
    for (std::size_t i = 0; i < kDispatchTable.size(); ++i) {
        const DispatchEntry& entry = kDispatchTable[i];
        auto& byFirst = buckets[entry.lower.size()];
        byFirst[static_cast<unsigned char>(entry.lower.front())] |= static_cast<EntryBits>(1U << i);
        byFirst[static_cast<unsigned char>(entry.upper.front())] |= static_cast<EntryBits>(1U << i);
    }
    return buckets;
}();

// The first characters of the table's names, "!" (comments and declarations) and "?"
// (instructions): a name starting with any other character goes to the general rule at once.
constexpr std::array<bool, 256> kNameStarts = [] {
    std::array<bool, 256> starts{};
    for (const DispatchEntry& entry : kDispatchTable) {
        starts[static_cast<unsigned char>(entry.lower.front())] = true;
        starts[static_cast<unsigned char>(entry.upper.front())] = true;
    }
    starts['!'] = true;
    starts['?'] = true;
    return starts;
}();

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

// Names are a few bytes long: a plain loop beats a call to memcmp. Both have the same length.
bool sameKey(std::string_view key, std::string_view entry) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != entry[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

ElementRule firstSweepRule(std::string_view name, const CleaningOptions& options) {
    if (name.empty() || !mayHaveOwnRule(name.front())) {
        return ElementRule::general;
    }
    const DispatchEntry& conditional = kDispatchTable.front();
    if (name == conditional.lower || name == conditional.upper) {
        return conditional.rule;
    }
    if (name.front() == '!') {
        return ElementRule::commentOrDeclaration;
    }
    if (isInstructionName(name)) {
        return ElementRule::instruction;
    }
    if (name.size() > kLongestKey) {
        return ElementRule::general;
    }
    for (unsigned bits = kBuckets[name.size()][static_cast<unsigned char>(name.front())]; bits != 0;
         bits &= bits - 1) {
        const DispatchEntry& entry =
            kDispatchTable[static_cast<std::size_t>(std::countr_zero(bits))];
        if ((sameKey(name, entry.lower) || sameKey(name, entry.upper)) &&
            conditionHolds(entry.condition, options)) {
            return entry.rule;
        }
    }
    return ElementRule::general;
}

bool mayHaveOwnRule(char first) {
    return kNameStarts[static_cast<unsigned char>(first)];
}

bool writesOpeningBracketAtOnce(ElementRule rule) {
    return rule != ElementRule::spanStart && rule != ElementRule::spanEnd;
}

} // namespace qb
