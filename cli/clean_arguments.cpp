/*
 * Turns a `clean` command line into a CleanRequest. The constructor registers the options, CLI11
 * then parses and runs the validators, and request() checks the combinations that depend on the
 * page names, applies the switches and selects the pages. Options whose order matters are not
 * bound to variables: their pointers are kept, and applyInOrder replays them from CLI11's parse
 * order. Plain settings such as --jobs and --report are written straight into members, so the
 * object must stay in place until parsing is over.
 */
#include "cli/clean_arguments.h"

#include "cleaning/link_report.h"
#include "options/property_table.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <string_view>
#include <thread>

namespace qb::cli {

namespace {

constexpr const char* kPropertyList = "P[,P...]";
constexpr unsigned kMostJobs = 1024;

// The names of a comma-separated list, empty ones included (they are then refused).
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is npos - start, which substr cuts to what is left.
        // "a,,b" gives "a", "" and "b", and an empty list gives one empty name.
        names.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) {
            return names;
        }
        start = comma + 1;
    }
}

// Runs during the parse, and a non-empty result is the error shown. Because unknown names stop
// here, setProperties can use what findPropertySwitch returns without a null test.
CLI::Validator propertyListValidator() {
    return CLI::Validator(
        [](std::string& list) -> std::string {
            for (const std::string& name : splitList(list)) {
                if (findPropertySwitch(name) == nullptr) {
                    return "unknown property \"" + name + "\"";
                }
            }
            return {};
        },
        "", "property list");
}

// A number of threads: 1 to kMostJobs, in decimal digits.
CLI::Validator jobsValidator() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            unsigned jobs = 0;
            const char* end = value.data() + value.size();
            // from_chars takes no sign or leading blank for an unsigned and reports overflow as an
            // error; stop != end refuses "8x". Zero has to be refused too, since jobs_ uses 0 for
            // "not given".
            const auto [stop, error] = std::from_chars(value.data(), end, jobs);
            if (error != std::errc() || stop != end || jobs < 1 || jobs > kMostJobs) {
                return "takes a number of threads from 1 to " + std::to_string(kMostJobs) +
                       ", not \"" + value + "\"";
            }
            return {};
        },
        "", "jobs");
}

// --list-properties: the names the property options take, one per line; ends the parse like
// --help.
[[noreturn]] void listProperties() {
    for (const PropertySwitch& entry : propertySwitches()) {
        std::cout << entry.property << '\n';
    }
    std::cout.flush();
    throw CLI::Success();
}

// Every name in `list` must have passed propertyListValidator: the looked-up entry is dereferenced
// at once. Properties that are not named keep their setting.
void setProperties(CleaningOptions& options, const std::string& list, bool on) {
    for (const std::string& name : splitList(list)) {
        options.*(findPropertySwitch(name)->member) = on;
    }
}

void setAllProperties(CleaningOptions& options, bool on) {
    for (const PropertySwitch& entry : propertySwitches()) {
        options.*entry.member = on;
    }
}

// Writes both switches each time, so a later --overrides fully replaces an earlier one: "all"
// gives true and false, "except-tables" false and true, "off" clears both.
void setOverrides(CleaningOptions& options, const std::string& mode) {
    options.removeStyleOverrides = mode == "all";
    options.removeStyleOverridesExceptTables = mode == "except-tables";
}

// A value option that may be repeated: every occurrence takes exactly one value, kept as given.
CLI::Option* addRepeatable(CLI::App& command, const std::string& name,
                           const std::string& description) {
    // applyInOrder counts on one stored value per occurrence. take_all keeps the values of
    // repeated options, and the '\0' delimiter leaves a list such as "a,b" in one piece, to be
    // split by splitList.
    return command.add_option(name, description)->expected(1)->take_all()->delimiter('\0');
}

// Shown in --help as "--name a|b|c"; the description says which is the default.
CLI::Option* addChoice(CLI::App& command, const std::string& name, const std::string& description,
                       std::vector<std::string> choices) {
    // Built before `choices` is moved into the validator below; three choices give
    // "off|all|except-tables".
    std::string shown;
    for (const std::string& choice : choices) {
        shown += (shown.empty() ? "" : "|") + choice;
    }
    return addRepeatable(command, name, description)
        ->type_name(shown)
        ->check(CLI::IsMember(std::move(choices)).description(""));
}

CLI::Option* addPropertyList(CLI::App& command, const std::string& name,
                             const std::string& description) {
    return addRepeatable(command, name, description)
        ->type_name(kPropertyList)
        ->check(propertyListValidator());
}

} // namespace

// Registration order matters where one option refers to another: --report needs checkLinks_, and
// the preview exclusions need both toStdout and checkLinks_, so those flags are created first.
CleanArguments::CleanArguments(CLI::App& command) : command_(command) {
    keep_ = addPropertyList(command, "--keep", "Keep the declarations of these CSS properties");
    drop_ = addPropertyList(command, "--drop", "Drop the declarations of these CSS properties");
    keepOnly_ = addPropertyList(command, "--keep-only",
                                "Keep these CSS properties and drop every other one");
    // With overriding disabled, "--keep-all=false" is refused, which lets applyOccurrence take any
    // appearance of the flag as "on" without reading its value.
    keepAll_ = command.add_flag("--keep-all")
                   ->description("Keep every CSS property")
                   ->disable_flag_override();
    overrides_ = addChoice(command, "--overrides",
                           "Remove style overrides: off, all, or all except in tables "
                           "(default except-tables)",
                           {"off", "all", "except-tables"});
    imports_ = addChoice(command, "--imports", "Imported style sheets (default remove)",
                         {"remove", "keep"});
    spans_ =
        addChoice(command, "--spans", "<span> and <div> tags (default remove)", {"remove", "keep"});
    checkLinks_ = command.add_flag("--check-links")
                      ->description("Check the pages' links and write a report")
                      ->disable_flag_override();
    // Set before --report is registered, because the help text quotes it and it remains the path
    // when the option is not given.
    reportPath_ = std::string(LinkReport::kFileName);
    command
        .add_option("--report", reportPath_,
                    "With --check-links: where the link report goes (default \"" + reportPath_ +
                        "\" in the current folder); it is never one of the pages cleaned")
        ->type_name("FILE")
        ->needs(checkLinks_);
    command
        .add_option("--jobs", jobs_,
                    "Pages cleaned at once, 1 to " + std::to_string(kMostJobs) +
                        " (default: the number of processors)")
        ->type_name("N")
        ->check(jobsValidator());
    CLI::Option* toStdout =
        command
            .add_flag("--stdout", toStdout_, "Write the cleaned page to standard output instead")
            ->disable_flag_override();
    command.add_flag_callback("--list-properties", listProperties,
                              "Print the property names that --keep, --drop and --keep-only "
                              "take, one per line, and exit");
    backups_.addTo(command);
    preview_.addTo(command);
    preview_.exclude(toStdout);
    preview_.exclude(checkLinks_);
    verbosity_.addTo(command);
    addPageSelection(command, selection_,
                     "The pages to clean, in place (with -r, folders too); \"-\" alone reads "
                     "one page from standard input and writes it cleaned to standard output");
}

// Call it only after the parse. The combination checks come first, so a refused command line
// throws before selectPages is called.
CleanRequest CleanArguments::request() const {
    const std::vector<std::string>& names = selection_.names;
    const bool fromStdin = std::ranges::find(names, "-") != names.end();
    if (fromStdin && (names.size() != 1 || selection_.recursive)) {
        throw CLI::ValidationError("-", "standard input is the only page: name no other PAGE "
                                        "and no -r");
    }
    if (fromStdin && preview_.mode() != PreviewMode::none) {
        throw CLI::ValidationError("-", "a page from standard input is not previewed: its cleaned "
                                        "text goes to standard output");
    }
    // "-" together with --stdout passes, since it is a single name; the result is the same as for
    // "-" alone.
    if (toStdout_ && (names.size() != 1 || selection_.recursive)) {
        throw CLI::ValidationError("--stdout", "needs exactly one PAGE, and no -r");
    }
    CleanRequest request;
    // Has to precede the page selection, which reads options.checkLinks to decide whether the
    // report path must be kept out of the pages.
    applyInOrder(request.options);
    if (!fromStdin) {
        // A copy, because request() is const and `output` is filled in for this selection only.
        // For standard input no selection is made and request.pages stays empty.
        PageSelection selection = selection_;
        if (request.options.checkLinks) {
            selection.output = reportPath_;
        }
        request.pages = selectPages(selection);
    }
    request.reportPath = reportPath_;
    request.toStdout = toStdout_ || fromStdin;
    request.fromStdin = fromStdin;
    // hardware_concurrency may return 0 when the number is unknown; max turns that into one
    // thread.
    request.jobs = jobs_ != 0 ? jobs_ : std::max(1u, std::thread::hardware_concurrency());
    request.preview = preview_.mode();
    request.verbosity = verbosity_.verbosity();
    request.backups = backups_.mode();
    return request;
}

// Each option appears in the parse order once per occurrence; its n-th appearance takes the
// n-th of its values.
void CleanArguments::applyInOrder(CleaningOptions& options) const {
    // For --keep A --drop B --keep C the parse order holds keep, drop, keep. The count for keep_
    // goes 0, 1 and picks A, then C; drop_ has its own count and picks B.
    std::map<const CLI::Option*, std::size_t> occurrences;
    for (const CLI::Option* option : command_.parse_order()) {
        const std::size_t index = occurrences[option]++;
        const auto& values = option->results();
        // An appearance without a stored value passes an empty string instead of reading past the
        // end of the results.
        applyOccurrence(option, index < values.size() ? values[index] : std::string(), options);
    }
}

// Each call changes the options as the earlier ones left them, so the last word wins: --keep-all
// --drop A leaves A off, while --drop A --keep-all leaves it on. Options that match no branch,
// such as --jobs, also appear in the parse order and change nothing here.
void CleanArguments::applyOccurrence(const CLI::Option* option, const std::string& value,
                                     CleaningOptions& options) const {
    if (option == keep_) {
        setProperties(options, value, true);
    } else if (option == drop_) {
        setProperties(options, value, false);
    } else if (option == keepOnly_) {
        // Clearing comes first and also undoes earlier options: --keep A --keep-only B leaves B
        // alone switched on, and a --keep after it adds to B.
        setAllProperties(options, false);
        setProperties(options, value, true);
    } else if (option == keepAll_) {
        setAllProperties(options, true);
    } else if (option == overrides_) {
        setOverrides(options, value);
    } else if (option == imports_) {
        options.removeStyleImports = value == "remove";
    } else if (option == spans_) {
        options.removeSpanDiv = value == "remove";
    } else if (option == checkLinks_) {
        options.checkLinks = true;
    }
}

CleanRequest parseCleanArguments(const std::vector<std::string>& arguments) {
    CLI::App command("clean", "clean");
    const CleanArguments clean(command);
    // CLI11's parse of a vector takes the arguments from the back, so they are handed over in
    // reverse to be read in the order given.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    command.parse(reversed);
    return clean.request();
}

} // namespace qb::cli
