#pragma once

#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"

namespace qb {

// The second sweep of a page while style overrides are removed. It reads the first sweep's
// result: paragraph start tags lose their class and their presentation attributes, and every style
// sheet keeps only the rules whose selectors are in use. A table kept whole in the first sweep is
// copied whole again.
class SecondSweep {
  public:
    SecondSweep(SweepState& state, UsedSelectorsView used, const ParagraphChoice& choice)
        : s_(state), used_(used), choice_(choice) {}

    void run();

  private:
    void readTagAndDispatch();
    void paragraphRule();
    // Reads past the rest of a paragraph tag that holds its class alone; false, reading nothing,
    // for any other.
    bool skipClassOnly();
    void styleRule();

    SweepState& s_;
    UsedSelectorsView used_;
    const ParagraphChoice& choice_;
};

} // namespace qb
