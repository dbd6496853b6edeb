// The manual page and the bash completion name every option that --help names, for the program
// and for each subcommand, and the completion offers every property and report format the
// command line accepts (the manual page describes each format); the manual page names every
// attribute cleaning keeps. --help lists the options as a manual page does, and
// --list-properties prints the property table's names.
#include "cleaning/presentation_attributes.h"
#include "cli/link_report_formats.h"
#include "cli_helpers.h"
#include "options/property_table.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace qb::test {
namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The long options a help text lists, such as "--keep-only".
std::set<std::string> optionsIn(const std::string& help) {
    std::set<std::string> options;
    const std::regex option(R"((--[a-z][a-z-]*))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[1]);
    }
    return options;
}

// roff writes a hyphen of an option as "\-".
std::string inRoff(const std::string& option) {
    return std::regex_replace(option, std::regex("-"), "\\-");
}

TEST(ManualTest, ManualPageAndCompletionNameEveryOptionOfTheHelp) {
    const std::string manual = readText(QB_MAN_PAGE);
    const std::string completion = readText(QB_COMPLETION);
    for (const std::vector<std::string>& command : {std::vector<std::string>{"--help"},
                                                    {"clean", "--help"},
                                                    {"remove-ads", "--help"},
                                                    {"restore", "--help"},
                                                    {"links", "--help"}}) {
        const ProcessResult help = runCli(command);
        ASSERT_EQ(help.exitCode, 0) << help.err;
        const std::set<std::string> options = optionsIn(help.out);
        ASSERT_FALSE(options.empty());
        for (const std::string& option : options) {
            EXPECT_NE(manual.find(inRoff(option)), std::string::npos)
                << option << " of " << command.front() << " is missing from the manual page";
            EXPECT_NE(completion.find(option), std::string::npos)
                << option << " of " << command.front() << " is missing from the completion";
        }
        if (command.size() == 2) {
            EXPECT_NE(completion.find(command.front()), std::string::npos);
            EXPECT_NE(manual.find(".B " + command.front()), std::string::npos);
        }
    }
    for (const PropertySwitch& entry : propertySwitches()) {
        const std::regex word("[ \"]" + std::string(entry.property) + "[ \"]");
        EXPECT_TRUE(std::regex_search(completion, word)) << entry.property;
    }
    for (const std::string& format : cli::reportFormatNames()) {
        EXPECT_TRUE(std::regex_search(completion, std::regex("[ ']" + format + "[ ']"))) << format;
        EXPECT_NE(manual.find(".B " + format + "\n"), std::string::npos) << format;
    }
}

const std::vector<std::vector<std::string>> kHelpCommands = {{"--help"},
                                                             {"clean", "--help"},
                                                             {"remove-ads", "--help"},
                                                             {"restore", "--help"},
                                                             {"links", "--help"}};

// Each option's line starts with its names and the kind of value it takes ("-r, --recursive",
// "--jobs N"), and nothing of the argument parser's own annotations is left.
TEST(ManualTest, HelpListsTheOptionsWithoutTheParsersAnnotations) {
    const std::regex optionColumn(R"((-[a-z], )?--[a-z-]+( [^ ]+)?)");
    for (const std::vector<std::string>& command : kHelpCommands) {
        SCOPED_TRACE(command.front());
        const ProcessResult help = runCli(command);
        ASSERT_EQ(help.exitCode, 0) << help.err;
        for (const char* annotation :
             {"REQUIRED", "Excludes", "Needs", ":{", " INT", "TEXT:", "=", " in [", " ..."}) {
            EXPECT_EQ(help.out.find(annotation), std::string::npos) << annotation << help.out;
        }
        std::istringstream lines(help.out);
        std::string line;
        int options = 0;
        while (std::getline(lines, line)) {
            if (line.starts_with("  -")) {
                ++options;
                const std::string column = line.substr(2, line.find("  ", 2) - 2);
                EXPECT_TRUE(std::regex_match(column, optionColumn)) << line;
            }
        }
        EXPECT_GE(options, 2);
    }
    EXPECT_NE(runCli({"clean", "--help"}).out.find("  PAGE...  "), std::string::npos);
}

TEST(ManualTest, ListPropertiesPrintsThePropertyTable) {
    std::string names;
    for (const PropertySwitch& entry : propertySwitches()) {
        names += std::string(entry.property) + '\n';
    }
    EXPECT_EQ(propertySwitches().size(), 53u);
    const ProcessResult listed = runCli({"clean", "--list-properties"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, names);
    EXPECT_EQ(listed.err, "");
}

TEST(ManualTest, ManualPageNamesEveryAttributeCleaningRemoves) {
    const std::string manual = readText(QB_MAN_PAGE);
    const std::size_t section = manual.find(".SH WHAT CLEANING KEEPS");
    ASSERT_NE(section, std::string::npos);
    const std::string keeps = manual.substr(section, manual.find(".SH", section + 1) - section);
    for (const PresentationAttribute& attribute : presentationAttributes()) {
        // As a word of the text: after a blank, before a comma, a full stop or a blank.
        std::string pattern;
        for (const char c : inRoff(std::string(attribute.name))) {
            pattern += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        const std::regex word("[ \\n]" + pattern + "[,. \\n]");
        EXPECT_TRUE(std::regex_search(keeps, word)) << attribute.name;
    }
}

} // namespace
} // namespace qb::test
