#pragma once

#include <string_view>

namespace qb {

struct CleaningOptions;

// The element rules a tag name can select in the first sweep.
enum class ElementRule {
    conditionalComment,
    commentOrDeclaration,
    html,
    meta,
    link,
    styleElement,
    spanStart,
    spanEnd,
    script,
    noscript,
    inlineGraphics,
    rawText,
    table,
    image,
    anchor,
    instruction,
    general,
};

// Picks the rule for a tag name (as read, before its terminator). Names are matched exactly:
// only the all-lower-case and all-upper-case forms are recognised, any other form goes to the
// general rule. Rules are tried in a fixed order and a name takes at most one. A name starting
// with "!" is a comment or declaration, one starting with "?" an instruction ("<?xml", "<?php").
ElementRule firstSweepRule(std::string_view name, const CleaningOptions& options);

// Whether a tag name opens an instruction ("<?"), which both sweeps copy whole.
inline bool isInstructionName(std::string_view name) {
    return name.starts_with('?');
}

// Whether a name starting with `first` may select a rule other than the general one.
bool mayHaveOwnRule(char first);

// Whether the sweep writes the "<" of a tag as soon as its name is read. The span rules write it
// themselves, and only when they keep the tag (the span end tag rule is only chosen while span
// tags are removed; otherwise the general rule copies it, "<" included).
bool writesOpeningBracketAtOnce(ElementRule rule);

} // namespace qb
