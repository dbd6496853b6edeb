// The `clean` options as they map onto the cleaning switches, parsed without running anything.
#include "cli/clean_arguments.h"
#include "options/property_table.h"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace qb::cli {
namespace {

// Every switch of the record, property switches first, so two states compare as a whole.
std::vector<bool> everySwitch(const CleaningOptions& options) {
    std::vector<bool> state;
    // The table gives each property as a pointer to a bool member of the record, so a property
    // added to the table is compared here without a change to this function.
    for (const PropertySwitch& entry : propertySwitches()) {
        state.push_back(options.*entry.member);
    }
    // These switches are not read through the property table and are listed by hand. A switch of
    // the record that is in neither place would escape the comparisons below.
    for (bool value :
         {options.keepAllProperties, options.removeStyleOverrides, options.removeStyleImports,
          options.removeSpanDiv, options.removeStyleOverridesExceptTables, options.checkLinks}) {
        state.push_back(value);
    }
    return state;
}

// The list is taken by value, so the test parameter it comes from stays as it was. The page goes
// last, after the options and their values, because a command line without a page is refused.
std::vector<std::string> withPage(std::vector<std::string> arguments) {
    arguments.push_back("page.htm");
    return arguments;
}

// The state the property switches are in before a case's own changes: untouched, all cleared as
// after --keep-only, or all set as after --keep-all.
enum class Start { defaults, allOff, allOn };

struct PropertyCase {
    std::string_view name;
    std::vector<std::string> arguments;
    Start start; // the property switches before `changes`
    // The net difference from `start`, not a replay of the options: a property that is kept and
    // later dropped appears only if it ends up different.
    std::vector<std::pair<std::string_view, bool>> changes;
};

// Builds the expected record without the parser. Only property switches are touched, so even the
// --keep-all cases expect `keepAllProperties` to stay at its default.
CleaningOptions expectedOptions(const PropertyCase& c) {
    CleaningOptions options;
    if (c.start != Start::defaults) {
        for (const PropertySwitch& entry : propertySwitches()) {
            options.*entry.member = c.start == Start::allOn;
        }
    }
    for (const auto& [property, on] : c.changes) {
        // The lookup result is dereferenced at once, so each name in `changes` must be in the
        // property table.
        options.*(findPropertySwitch(property)->member) = on;
    }
    return options;
}

class PropertyOptions : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyOptions, ApplyInTheOrderGiven) {
    const PropertyCase& c = GetParam();
    const CleanRequest request = parseCleanArguments(withPage(c.arguments));
    EXPECT_EQ(everySwitch(request.options), everySwitch(expectedOptions(c)));
}

// Options work from left to right. In LaterOptionWinsOverEarlierOne, --keep-only color leaves just
// color on, --keep width adds width, and --drop color leaves width alone.
// RepeatedListOptionsEachTakeTheirOwnValue ends with color dropped yet lists no change for it,
// which holds because color is off by default.
INSTANTIATE_TEST_SUITE_P(
    Clean, PropertyOptions,
    ::testing::Values(
        PropertyCase{"NoOptionKeepsTheDefaults", {}, Start::defaults, {}},
        PropertyCase{"KeepAndDropChangeOnlyTheirProperties",
                     {"--keep", "color,width", "--drop", "font-family"},
                     Start::defaults,
                     {{"color", true}, {"width", true}, {"font-family", false}}},
        PropertyCase{"LaterOptionWinsOverEarlierOne",
                     {"--keep-only", "color", "--keep", "width", "--drop", "color"},
                     Start::allOff,
                     {{"width", true}}},
        PropertyCase{"KeepOnlyClearsWhatCameBefore",
                     {"--keep", "color", "--keep-only", "width,height"},
                     Start::allOff,
                     {{"width", true}, {"height", true}}},
        PropertyCase{"RepeatedListOptionsEachTakeTheirOwnValue",
                     {"--keep", "color", "--drop", "margin", "--keep=height", "--drop", "color"},
                     Start::defaults,
                     {{"margin", false}, {"height", true}}},
        PropertyCase{"KeepAllThenDrop",
                     {"--keep-all", "--drop", "border"},
                     Start::allOn,
                     {{"border", false}}},
        PropertyCase{"DropThenKeepAll", {"--drop", "color", "--keep-all"}, Start::allOn, {}}),
    [](const auto& param) { return std::string(param.param.name); });

struct ModeCase {
    std::string_view name;
    std::vector<std::string> arguments;
    // A pointer to member lets each case pick the one switch it is about.
    bool CleaningOptions::*member;
    bool expected;
};

class ModeOptions : public ::testing::TestWithParam<ModeCase> {};

// Each mode option sets its own switches and leaves every other switch at its default.
TEST_P(ModeOptions, SetTheirSwitches) {
    const ModeCase& c = GetParam();
    CleaningOptions expected;
    expected.*c.member = c.expected;
    const CleanRequest request = parseCleanArguments(withPage(c.arguments));
    EXPECT_EQ(everySwitch(request.options), everySwitch(expected));
}

// A case names a single switch, so --overrides all, which moves two, has its own test below.
// LastOverridesWins also requires the later "off" to return `removeStyleOverrides` to its default,
// since the whole state is compared.
INSTANTIATE_TEST_SUITE_P(
    Clean, ModeOptions,
    ::testing::Values(
        ModeCase{"OverridesExceptTablesIsTheDefault",
                 {"--overrides", "except-tables"},
                 &CleaningOptions::removeStyleOverridesExceptTables,
                 true},
        ModeCase{"OverridesOff",
                 {"--overrides", "off"},
                 &CleaningOptions::removeStyleOverridesExceptTables,
                 false},
        ModeCase{"LastOverridesWins",
                 {"--overrides", "all", "--overrides", "off"},
                 &CleaningOptions::removeStyleOverridesExceptTables,
                 false},
        ModeCase{"KeepImports", {"--imports", "keep"}, &CleaningOptions::removeStyleImports, false},
        ModeCase{"RemoveImports", {"--imports=remove"}, &CleaningOptions::removeStyleImports, true},
        ModeCase{"KeepSpans", {"--spans", "keep"}, &CleaningOptions::removeSpanDiv, false},
        ModeCase{"CheckLinks", {"--check-links"}, &CleaningOptions::checkLinks, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CleanOverrides, AllSwitchesThePlainOverrideOnAndTheTableOneOff) {
    const CleanRequest request = parseCleanArguments(withPage({"--overrides", "all"}));
    EXPECT_TRUE(request.options.removeStyleOverrides);
    EXPECT_FALSE(request.options.removeStyleOverridesExceptTables);
    // Going back must clear the plain override as well as set the table one; otherwise both would
    // be on.
    const CleanRequest back =
        parseCleanArguments(withPage({"--overrides", "all", "--overrides", "except-tables"}));
    EXPECT_FALSE(back.options.removeStyleOverrides);
    EXPECT_TRUE(back.options.removeStyleOverridesExceptTables);
}

TEST(CleanPages, AreMadeAbsoluteAndKeepTheirOrder) {
    // The names are deliberately out of alphabetical order, so sorting them would fail the
    // comparison. Relative names are joined to the current folder, and the absolute one is kept as
    // it is.
    const CleanRequest request = parseCleanArguments({"b.htm", "/x/a.htm", "sub/c.htm"});
    const auto here = std::filesystem::current_path();
    const std::vector<std::filesystem::path> expected{here / "b.htm", "/x/a.htm",
                                                      here / "sub/c.htm"};
    EXPECT_EQ(request.pages, expected);
    // Unlike the pages, the default report path stays relative.
    EXPECT_EQ(request.reportPath, std::filesystem::path("Ссылки.txt"));
    EXPECT_FALSE(request.toStdout);
}

TEST(CleanPages, ReportPathAndStdoutAreTakenAsGiven) {
    const CleanRequest request =
        parseCleanArguments({"--check-links", "--report", "out/links.txt", "--stdout", "page.htm"});
    EXPECT_EQ(request.reportPath, std::filesystem::path("out/links.txt"));
    EXPECT_TRUE(request.toStdout);
}

// The parameter is the complete command line, used without `withPage`, so that a missing page can
// be a case too.
class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrors, AreRefused) {
    // ParseError is the base class of CLI11's parsing errors, so a more specific error passes as
    // well.
    EXPECT_THROW(parseCleanArguments(GetParam()), CLI::ParseError);
}

// Names must match exactly: "Color" fails by its capital, and "color," by the empty name after the
// comma. --keep-all takes no value, and --stdout accepts one page, not two.
INSTANTIATE_TEST_SUITE_P(
    Clean, UsageErrors,
    ::testing::Values(std::vector<std::string>{},
                      std::vector<std::string>{"--keep", "colour", "page.htm"},
                      std::vector<std::string>{"--drop", "color,", "page.htm"},
                      std::vector<std::string>{"--keep-only", "Color", "page.htm"},
                      std::vector<std::string>{"--keep"},
                      std::vector<std::string>{"--overrides", "none", "page.htm"},
                      std::vector<std::string>{"--imports", "drop", "page.htm"},
                      std::vector<std::string>{"--keep-all=false", "page.htm"},
                      std::vector<std::string>{"--unknown", "page.htm"},
                      std::vector<std::string>{"--stdout", "a.htm", "b.htm"}));

} // namespace
} // namespace qb::cli
