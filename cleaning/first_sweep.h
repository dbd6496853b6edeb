#pragma once

#include "cleaning/sweep_state.h"

namespace qb {

// The first sweep over a page: copies text, reads each tag's name after its "<", and hands the
// tag to the element rule its key selects, or to the general rule.
class FirstSweep {
  public:
    explicit FirstSweep(SweepState& state) : s_(state) {}

    // Reads the whole input and writes the cleaned page.
    void run();

  private:
    // Reads the tag after a "<", writes the "<" unless its rule does, and runs the rule.
    void readTagAndDispatch();
    void generalRule();
    // The length through its ">" of a buffered tag (after its "<") that the general rule would
    // copy as it stands, or 0.
    std::size_t unchangedTagLength(std::string_view tag) const;

    SweepState& s_;
};

// Whether the "<" just read starts a tag: a letter, "/" and a letter, "!" or "?" follow it. When
// none does, the "<" is text: it is written, and the sweep goes on copying text.
bool opensTag(SweepState& state);

// Reads a tag's name after its "<" into state.tagName and state.terminator. `stopAfterSpan`
// ends the name right after "span" or "SPAN" without reading on (the first sweep does that).
void readTagName(SweepState& state, bool stopAfterSpan);

} // namespace qb
