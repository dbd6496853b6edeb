#pragma once

#include "options/cleaning_options.h"

#include <span>
#include <string_view>

namespace qb {

// The groups inside "Существенные атрибуты:".
enum class PropertyGroup { font, colorAndBackground, text, box, classification };

// One property switch: its check box number (which is also its slot when a rewritten rule
// writes its kept declarations, in ascending order), the CSS property it keeps, its window
// texts, its default and its field in CleaningOptions.
struct PropertySwitch {
    int box;
    std::string_view property;
    std::string_view caption;
    std::string_view hint;
    PropertyGroup group;
    bool defaultOn;
    bool CleaningOptions::*member;
};

inline constexpr int kPropertySwitchCount = 53;
// Slots run from 1 to this number; slots without a property stay unused.
inline constexpr int kHighestPropertySlot = 61;

// The one table of property switches, in ascending box number. Everything that needs to know
// the property switches (the style filter, the windows, the command line) reads this.
std::span<const PropertySwitch> propertySwitches();

// The switch that keeps `property` (exact, lower-case CSS name), or null.
const PropertySwitch* findPropertySwitch(std::string_view property);
// The switch of check box `box`, or null when that box keeps no property.
const PropertySwitch* propertySwitchForBox(int box);

std::string_view groupLabel(PropertyGroup group);

} // namespace qb
