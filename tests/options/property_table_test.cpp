/*
 * Checks a fixed table that ties numbered boxes to style properties, and the two lookups over it.
 * The first tests walk the table for its own rules, ascending boxes with no property or member
 * used twice, then compare sampled entries, group totals, hints and labels with literal values.
 * The lookup tests go from an entry back to itself by property and by box, comparing addresses, so
 * both lookups must hand out pointers into the storage that propertySwitches() exposes.
 */
#include "options/property_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace qb {
namespace {

TEST(PropertyTable, HoldsDistinctPropertiesAndMembersInAscendingBoxes) {
    const auto table = propertySwitches();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kPropertySwitchCount));

    std::set<std::string_view> properties;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PropertySwitch& entry = table[i];
        EXPECT_TRUE(properties.insert(entry.property).second) << entry.property;
        EXPECT_GE(entry.box, 1);
        EXPECT_LE(entry.box, kHighestPropertySlot);
        // The first entry has no neighbour before it, and i - 1 would wrap round there. Strictly
        // less also rules out two entries sharing a box.
        if (i > 0) {
            EXPECT_LT(table[i - 1].box, entry.box) << "box " << entry.box;
        }
        // Members are compared in pairs, which needs only inequality from their type; a set like
        // the one for properties would need an ordering.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(table[j].member, entry.member) << table[j].box << " and " << entry.box;
        }
    }
}

TEST(PropertyTable, BoxesOfOtherSwitchesHoldNoProperty) {
    for (int box : {5, 9, 17, 18, 23, 24, 28, 29}) {
        EXPECT_EQ(propertySwitchForBox(box), nullptr) << "box " << box;
    }
}

TEST(PropertyTable, SelectedEntriesKeepTheirProperty) {
    struct Case {
        int box;
        std::string_view property;
        std::string_view caption;
        PropertyGroup group;
    };
    const Case cases[] = {
        {1, "font-family", "семейство", PropertyGroup::font},
        {3, "margin-right", "правая граница", PropertyGroup::box},
        {7, "background", "свойства фона в целом", PropertyGroup::colorAndBackground},
        {14, "margin", "обобщающее свойство \"граница\"", PropertyGroup::box},
        {15, "list-style", "обобщающее свойство \"перечень\"", PropertyGroup::classification},
        {20, "background-image", "рисунок фона", PropertyGroup::colorAndBackground},
        {25, "font", "шрифт", PropertyGroup::font},
        {33, "line-height", "высота строки", PropertyGroup::text},
        {48, "border-style", "стиль рамки", PropertyGroup::box},
        {53, "border", "обобщающее свойство \"рамка\"", PropertyGroup::box},
        {58, "display", "свойство \"показ\"", PropertyGroup::classification},
        {61, "list-style-position", "отступ маркера перечня", PropertyGroup::classification},
    };
    for (const Case& c : cases) {
        const PropertySwitch* entry = propertySwitchForBox(c.box);
        ASSERT_NE(entry, nullptr) << "box " << c.box;
        EXPECT_EQ(entry->property, c.property) << "box " << c.box;
        EXPECT_EQ(entry->caption, c.caption) << "box " << c.box;
        EXPECT_EQ(entry->group, c.group) << "box " << c.box;
    }
}

TEST(PropertyTable, GroupsHoldTheirShareOfSwitches) {
    // A missing group starts at zero in operator[], so it fails as 0 against its expected count.
    // The expected counts add up to 53, and moving one property to another group breaks two of
    // them.
    std::map<PropertyGroup, int> counts;
    for (const PropertySwitch& entry : propertySwitches()) {
        ++counts[entry.group];
    }
    EXPECT_EQ(counts[PropertyGroup::font], 6);
    EXPECT_EQ(counts[PropertyGroup::colorAndBackground], 7);
    EXPECT_EQ(counts[PropertyGroup::text], 8);
    EXPECT_EQ(counts[PropertyGroup::box], 26);
    EXPECT_EQ(counts[PropertyGroup::classification], 6);
}

TEST(PropertyTable, HintNamesThePropertyKept) {
    for (const PropertySwitch& entry : propertySwitches()) {
        // Boxes 1 and 15 word their hints differently and are checked literally after the loop.
        // Any other hint is the prefix plus the property, so box 3 must read "атрибут
        // margin-right".
        if (entry.box == 1 || entry.box == 15) {
            continue;
        }
        EXPECT_EQ(entry.hint, "атрибут " + std::string(entry.property)) << "box " << entry.box;
    }
    EXPECT_EQ(propertySwitchForBox(1)->hint,
              "атрибут font-family, значением которого является семейство шрифтов");
    EXPECT_EQ(propertySwitchForBox(15)->hint, "атрибут 'list-style'");
}

TEST(PropertyTable, GroupLabels) {
    EXPECT_EQ(groupLabel(PropertyGroup::font), "свойства шрифтов:");
    EXPECT_EQ(groupLabel(PropertyGroup::colorAndBackground), "свойства \"цвет\" и \"фон\":");
    EXPECT_EQ(groupLabel(PropertyGroup::text), "свойства текста:");
    EXPECT_EQ(groupLabel(PropertyGroup::box), "свойства полей:");
    EXPECT_EQ(groupLabel(PropertyGroup::classification), "свойства-классификации:");
}

TEST(PropertyLookup, EveryEntryIsFoundByPropertyAndByBox) {
    for (const PropertySwitch& entry : propertySwitches()) {
        EXPECT_EQ(findPropertySwitch(entry.property), &entry) << entry.property;
        EXPECT_EQ(propertySwitchForBox(entry.box), &entry) << "box " << entry.box;
    }
}

// Near misses show that a name must match whole and exactly: a capital, a space at either end, the
// prefix "borde" of "border", and "background-images", one letter longer than the property of box
// 20.
TEST(PropertyLookup, MissesReturnNull) {
    for (std::string_view property :
         {"", "Border", "border ", " border", "borde", "border-radius", "background-images"}) {
        EXPECT_EQ(findPropertySwitch(property), nullptr) << '"' << property << '"';
    }
    for (int box : {-1, 0, kHighestPropertySlot + 1, 100}) {
        EXPECT_EQ(propertySwitchForBox(box), nullptr) << "box " << box;
    }
}

} // namespace
} // namespace qb
