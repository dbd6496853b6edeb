/*
 * Checks the starting state of the options record and the functions that act on it when a box or
 * button is used. The property switches are reached through a table that gives each one's box
 * number, default and member pointer, so the tests can walk them without naming them. Where a call
 * must change nothing, the whole record is flattened into a list before and after and the two are
 * compared. Handlers expect the box's new state to be stored already, so tests set the field first
 * and call second.
 */
#include "options/cleaning_options.h"
#include "options/property_table.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace qb {
namespace {

// Every switch of the record, property switches first, so two states compare as a whole.
std::vector<bool> everySwitch(const CleaningOptions& options) {
    std::vector<bool> state;
    for (const PropertySwitch& entry : propertySwitches()) {
        state.push_back(options.*entry.member);
    }
    // These switches are listed by hand. One added to the record but neither here nor in the table
    // would escape the "changes nothing" comparisons.
    for (bool value :
         {options.keepAllProperties, options.removeStyleOverrides, options.removeStyleImports,
          options.removeSpanDiv, options.removeStyleOverridesExceptTables, options.checkLinks}) {
        state.push_back(value);
    }
    return state;
}

// Looks only at the switches in the table; the latch, keepAllProperties, is checked separately
// where it matters.
bool allPropertiesOn(const CleaningOptions& options) {
    for (const PropertySwitch& entry : propertySwitches()) {
        if (!(options.*entry.member)) {
            return false;
        }
    }
    return true;
}

TEST(CleaningOptionsDefaults, EighteenPropertySwitchesStartOn) {
    // Box numbers as they appear in the table, not positions in it, so reordering the table does
    // not affect this test.
    const std::set<int> onBoxes{1, 2, 4, 7, 11, 12, 13, 14, 15, 25, 41, 46, 49, 50, 51, 52, 53, 58};
    const CleaningOptions options;
    for (const PropertySwitch& entry : propertySwitches()) {
        const bool expected = onBoxes.count(entry.box) != 0;
        // The default is stated twice, in the table and in a freshly built record. Comparing both
        // with the same set keeps them from drifting apart.
        EXPECT_EQ(entry.defaultOn, expected) << "box " << entry.box;
        EXPECT_EQ(options.*entry.member, expected) << "box " << entry.box;
    }
}

TEST(CleaningOptionsDefaults, OtherSwitches) {
    const CleaningOptions options;
    EXPECT_FALSE(options.keepAllProperties);
    EXPECT_FALSE(options.removeStyleOverrides);
    EXPECT_TRUE(options.removeStyleImports);
    EXPECT_TRUE(options.removeSpanDiv);
    // Of the two override switches, which exclude each other when ticked, this is the one that
    // starts on.
    EXPECT_TRUE(options.removeStyleOverridesExceptTables);
    EXPECT_FALSE(options.checkLinks);
}

TEST(AllPropertiesLatch, UseAllWhileOffSwitchesEverythingOn) {
    CleaningOptions options;
    options.keepFontFamily = false;
    useAllProperties(options);
    EXPECT_TRUE(options.keepAllProperties);
    EXPECT_TRUE(allPropertiesOn(options));
}

TEST(AllPropertiesLatch, UseAllWhileAlreadyOnChangesNothing) {
    CleaningOptions options;
    // Sets the latch directly, without switching the properties on, to get a state where the latch
    // is on and a property is off. If the call ignored the latch, it would turn keepFontSize back
    // on.
    options.keepAllProperties = true;
    options.keepFontSize = false;
    const std::vector<bool> before = everySwitch(options);
    useAllProperties(options);
    EXPECT_EQ(everySwitch(options), before);
    EXPECT_FALSE(options.keepFontSize);
}

TEST(AllPropertiesLatch, UntickingTheLatchLeavesPropertiesAsTheyWere) {
    CleaningOptions options;
    useAllProperties(options);
    options.keepBorder = false;
    // selectAllProperties acts only while the latch is on. With it off, the unticked border must
    // survive the call; the next test makes the same call with the latch on and gets its property
    // back.
    options.keepAllProperties = false;
    const std::vector<bool> before = everySwitch(options);
    selectAllProperties(options);
    EXPECT_EQ(everySwitch(options), before);
    EXPECT_FALSE(options.keepBorder);
}

TEST(AllPropertiesLatch, EnteringTheLatchBoxRestoresAnUntickedProperty) {
    CleaningOptions options;
    useAllProperties(options);
    options.keepListStylePosition = false;
    selectAllProperties(options);
    EXPECT_TRUE(options.keepListStylePosition);
    EXPECT_TRUE(allPropertiesOn(options));
}

TEST(AllPropertiesLatch, LeavesOtherSwitchesAlone) {
    CleaningOptions options;
    // These two are set to the opposite of their defaults, so a call that reset the whole record
    // would be noticed as well as one that switched everything on.
    options.removeStyleImports = false;
    options.checkLinks = true;
    useAllProperties(options);
    EXPECT_FALSE(options.removeStyleImports);
    EXPECT_TRUE(options.checkLinks);
    EXPECT_TRUE(options.removeStyleOverridesExceptTables);
    EXPECT_FALSE(options.removeStyleOverrides);
}

// One override box changes state, then its handler runs, as the window does.
TEST(OverrideSwitches, TickingOneUnticksTheOtherAndUntickingLeavesItAlone) {
    struct Case {
        const char* name;
        bool overridesBefore;
        bool exceptTablesBefore;
        bool clickOverrides; // otherwise the "except tables" box is clicked
        bool overridesAfter;
        bool exceptTablesAfter;
    };
    // Each row gives both boxes before the click, which box is clicked, and both after. In "untick
    // overrides, other on" both start on, the click turns the first off, and its handler must then
    // leave the second on. Only a box that has just been ticked clears the other.
    const Case cases[] = {
        {"tick overrides", false, true, true, true, false},
        {"tick except tables", true, false, false, false, true},
        {"untick overrides, other on", true, true, true, false, true},
        {"untick overrides, other off", true, false, true, false, false},
        {"untick except tables, other on", true, true, false, true, false},
        {"untick except tables, other off", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        CleaningOptions options;
        options.removeStyleOverrides = c.overridesBefore;
        options.removeStyleOverridesExceptTables = c.exceptTablesBefore;
        if (c.clickOverrides) {
            // The flip comes before the handler because the handler decides by the new state.
            // Called first, it would see the old one and treat a tick as an untick.
            options.removeStyleOverrides = !options.removeStyleOverrides;
            overridesClicked(options);
        } else {
            options.removeStyleOverridesExceptTables = !options.removeStyleOverridesExceptTables;
            exceptTablesClicked(options);
        }
        EXPECT_EQ(options.removeStyleOverrides, c.overridesAfter) << c.name;
        EXPECT_EQ(options.removeStyleOverridesExceptTables, c.exceptTablesAfter) << c.name;
    }
}

TEST(ImportedStyles, ButtonSwitchesRemovalOn) {
    CleaningOptions options;
    // Removal is on by default, so it is switched off first to make the button's effect visible.
    options.removeStyleImports = false;
    removeImportedStyles(options);
    EXPECT_TRUE(options.removeStyleImports);

    const std::vector<bool> before = everySwitch(options);
    // A second press must leave the record as it is: the button switches removal on and does not
    // toggle it.
    removeImportedStyles(options);
    EXPECT_EQ(everySwitch(options), before);
}

} // namespace
} // namespace qb
