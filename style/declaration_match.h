#pragma once

#include "style/style_sheet.h"

#include <string_view>
#include <vector>

namespace qb {

struct CleaningOptions;

// The property switches that are on, found by the property a declaration names.
class KeptProperties {
  public:
    explicit KeptProperties(const CleaningOptions& options);

    // The slot of the switch that keeps `name` (letters compared without ASCII case), or 0 when
    // no switch that is on keeps it.
    int slotOf(std::string_view name) const;

  private:
    struct Entry {
        std::string_view property; // lower case
        int slot;
    };
    // The switches that are on, grouped by the length of their property name.
    std::vector<std::vector<Entry>> byLength_;
};

// Adds to the sheet the declarations of a block that the switches keep, in ascending slot
// order, their texts to the sheet's declaration store. `block` is the text between "{" and "}". It
// is split at every ";" outside quotes and parentheses; each switch keeps the last declaration
// that names its property (the one a browser takes), from the first byte of the name up to the
// ";", exactly as read. The last
// declaration, which may have no ";", loses its trailing blanks. A declaration without ":" names
// no property. A declaration whose quote or parenthesis the block leaves open (it runs to the end
// of the block) is not kept: a browser drops it, and written before other declarations it would
// take them into itself when the sheet is read again. Returns how many declarations were added.
std::size_t keepDeclarations(std::string_view block, const KeptProperties& properties,
                             StyleSheet& sheet);

} // namespace qb
