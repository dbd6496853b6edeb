#pragma once

namespace qb {

struct SweepState;

// Element rules of the first sweep. Each is called with the tag key and terminator read, consumes
// the rest of its tag (or element), writes what it keeps, and sets `handled`.

// "span>" / "SPAN>": the name stopped right after "span"; nothing, not even "<", is written yet.
void spanStartRule(SweepState& s);
// "/span>" / "/SPAN>" while span tags are removed: the tag is dropped.
void spanEndRule(SweepState& s);

} // namespace qb
