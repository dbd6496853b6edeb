#include "options/cleaning_options.h"

#include "options/property_table.h"

namespace qb {

CleaningOptions::CleaningOptions() {
    for (const PropertySwitch& entry : propertySwitches()) {
        this->*entry.member = entry.defaultOn;
    }
}

void selectAllProperties(CleaningOptions& options) {
    if (!options.keepAllProperties) {
        return;
    }
    for (const PropertySwitch& entry : propertySwitches()) {
        options.*entry.member = true;
    }
}

void useAllProperties(CleaningOptions& options) {
    if (options.keepAllProperties) {
        return; // the box already shows a tick: no click, nothing else changes
    }
    options.keepAllProperties = true;
    selectAllProperties(options);
}

void removeImportedStyles(CleaningOptions& options) {
    options.removeStyleImports = true;
}

// Unticking one override box from here counts as a click on it; its own handler then sees it
// off and does nothing, so no further step is needed.
void exceptTablesClicked(CleaningOptions& options) {
    if (options.removeStyleOverridesExceptTables) {
        options.removeStyleOverrides = false;
    }
}

void overridesClicked(CleaningOptions& options) {
    if (options.removeStyleOverrides) {
        options.removeStyleOverridesExceptTables = false;
    }
}

} // namespace qb
