#pragma once

namespace qb {

struct SweepState;

// Element rules of the first sweep. Each is called with the tag key and terminator read, consumes
// the rest of its tag (or element), writes what it keeps, and sets `handled`.

// "span>" / "SPAN>": the name stopped right after "span"; nothing, not even "<", is written yet.
void spanStartRule(SweepState& s);
// "/span>" / "/SPAN>" while span tags are removed: the tag is dropped.
void spanEndRule(SweepState& s);

// "!--[if>" / "!--[IF>": the conditional comment is copied untouched through "![endif]-->".
void conditionalCommentRule(SweepState& s);
// "script>", "noscript>" and, while tables are kept whole, "table>" (either case): the element
// is copied untouched through its end tag.
void scriptRule(SweepState& s);
void noscriptRule(SweepState& s);
void tableRule(SweepState& s);
// Any other key starting with "!": a comment or a declaration, copied through its first ">".
void commentOrDeclarationRule(SweepState& s);
// "html>", "meta>", "link>" (either case): the name comes out in lower case, attributes stay.
void lowerCaseTagRule(SweepState& s);

} // namespace qb
