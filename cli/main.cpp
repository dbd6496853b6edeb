// quillbrook-cli: the command line front end. Each subcommand is a row of one table: its
// arguments type registers its options and yields its request once the command line is parsed,
// and its run function carries the request out and gives the exit status.
#include "cli/clean_arguments.h"
#include "cli/clean_command.h"
#include "cli/help_format.h"
#include "cli/interrupt_signals.h"
#include "cli/links_arguments.h"
#include "cli/links_command.h"
#include "cli/remove_ads_arguments.h"
#include "cli/remove_ads_command.h"
#include "cli/restore_arguments.h"
#include "cli/restore_command.h"
#include "cli/run_report.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kUsageError = 2;

// What runs a parsed subcommand and gives its exit status.
using SubcommandRun = std::function<int()>;

// A row of the table: the subcommand's name and line in --help, and how it is set up.
struct Subcommand {
    const char* name;
    const char* description;
    // Registers the subcommand's options on its CLI11 app; what it gives back runs the parsed
    // command line.
    SubcommandRun (*add)(CLI::App& command);
};

// A command that fails as a whole (a folder of its selection cannot be read) ends with its error,
// with the status a failed page gives: a preview tells it apart from a page that would change.
template <typename Arguments, auto run> SubcommandRun withArguments(CLI::App& command) {
    auto arguments = std::make_shared<const Arguments>(command);
    return [arguments] {
        try {
            return run(arguments->request());
        } catch (const CLI::ParseError&) {
            throw;
        } catch (const std::exception& error) {
            std::cerr << "quillbrook-cli: " << error.what() << '\n';
            return arguments->previewMode() == qb::cli::PreviewMode::none
                       ? qb::cli::kExitFailed
                       : qb::cli::kExitCannotPreview;
        }
    };
}

// The subcommands, in the order --help lists them.
const Subcommand kSubcommands[] = {
    {"clean", "Clean pages in place", withArguments<qb::cli::CleanArguments, qb::cli::runClean>},
    {"remove-ads", "Cut the advertising block between two comments out of pages in place",
     withArguments<qb::cli::RemoveAdsArguments, qb::cli::runRemoveAds>},
    {"restore", "Put each page's backup (PAGE~) back in place of the page, freeing the name",
     withArguments<qb::cli::RestoreArguments, qb::cli::runRestore>},
    {"links",
     "Check the links of pages: their targets and fragments, with --web web links too; "
     "change nothing",
     withArguments<qb::cli::LinksArguments, qb::cli::runLinks>},
};

// "clean, remove-ads, restore, links".
std::string subcommandList() {
    std::string list;
    for (const Subcommand& subcommand : kSubcommands) {
        list += (list.empty() ? "" : ", ") + std::string(subcommand.name);
    }
    return list;
}

bool isSubcommand(std::string_view word) {
    return std::ranges::any_of(
        kSubcommands, [word](const Subcommand& subcommand) { return word == subcommand.name; });
}

// The program's own options are flags, so its first argument that is not an option is the
// subcommand; when the parse failed without one that it knows, the error says which there are.
CLI::ParseError withSubcommands(const CLI::ParseError& error, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!word.starts_with('-')) {
            if (isSubcommand(word)) {
                return error;
            }
            return CLI::ExtrasError("unknown subcommand '" + std::string(word) +
                                        "'; the subcommands are: " + subcommandList(),
                                    CLI::ExitCodes::ExtrasError);
        }
    }
    if (error.get_name() != "RequiredError") {
        return error;
    }
    return CLI::RequiredError("a subcommand is required: " + subcommandList(),
                              CLI::ExitCodes::RequiredError);
}

// Help and version requests end the program successfully; every other parse error is a usage
// error.
int exitAfterParseError(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 prints the help or the error itself and returns 0 for help and version. Its other
    // codes, such as 106 for a missing required option, all become 2 here, which keeps 1 free for
    // failed pages.
    const int code = app.exit(error, std::cout, std::cerr);
    return code == 0 ? 0 : kUsageError;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Cleans HTML pages in place, keeping the previous text of each page beside it "
                 "as its name + \"~\".",
                 "quillbrook-cli");
    app.formatter(std::make_shared<qb::cli::HelpFormatter>());
    app.set_version_flag("--version", "quillbrook-cli " QB_VERSION);
    app.require_subcommand(1);
    app.footer("Exit status: 0 when every page was done, 1 when some page failed (the others were "
               "still done), 2 when the command line was wrong and nothing was touched. A preview "
               "(--dry-run, --diff, --check) changes nothing and exits with 3 when some page "
               "could not be read or would fail, else with 1 when some page would change "
               "(--dry-run, --check), else with 0. A run stopped by SIGINT (Ctrl-C) or SIGTERM "
               "finishes the pages being put in place, leaves the others as they were, removes "
               "its temporary files and exits with 130 or 143. links changes nothing and exits "
               "with 1 when some link is broken or some page could not be read. Diffs, page "
               "lists and link reports go to standard output, messages and summaries to "
               "standard error.");
    std::vector<std::pair<const CLI::App*, SubcommandRun>> runs;
    for (const Subcommand& subcommand : kSubcommands) {
        CLI::App* command = app.add_subcommand(subcommand.name, subcommand.description);
        runs.emplace_back(command, subcommand.add(*command));
    }

    try {
        app.parse(argc, argv);
        for (const auto& [command, run] : runs) {
            if (command->parsed()) {
                // The first SIGINT or SIGTERM stops the run between pages; it tells what it did
                // and exits with 128 + the signal.
                const qb::cli::InterruptSignals interrupts;
                return run();
            }
        }
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            return exitAfterParseError(app, error);
        }
        return exitAfterParseError(app, withSubcommands(error, argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "quillbrook-cli: " << error.what() << '\n';
        return 1;
    }
    return kUsageError;
}
