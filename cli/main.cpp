// quillbrook-cli: the command line front end. Each subcommand registers its own options and
// runs once the command line is parsed.
#include "cli/clean_arguments.h"
#include "cli/clean_command.h"
#include "cli/page_selection.h"
#include "cli/remove_ads_arguments.h"
#include "cli/remove_ads_command.h"
#include "cli/restore_command.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace {

constexpr int kUsageError = 2;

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
    app.set_version_flag("--version", "quillbrook-cli " QB_VERSION);
    // Exactly one subcommand: none at all makes the parse throw, so after it one of the branches
    // below applies.
    app.require_subcommand(1);
    app.footer("Exit status: 0 when every page was done, 1 when some page failed (the others were "
               "still done), 2 when the command line was wrong and nothing was touched.");

    CLI::App* clean = app.add_subcommand("clean", "Clean pages in place");
    const qb::cli::CleanArguments cleanArguments(*clean);
    CLI::App* removeAds = app.add_subcommand(
        "remove-ads", "Cut the advertising block between two comments out of pages in place");
    const qb::cli::RemoveAdsArguments removeAdsArguments(*removeAds);
    CLI::App* restore = app.add_subcommand(
        "restore", "Put each page's backup (PAGE~) back in place of the page, freeing the name");
    // The parse writes into this object through the options registered on restore, so it has to
    // live until selectPages has read it.
    qb::cli::PageSelection restorePages;
    qb::cli::addPageSelection(*restore, restorePages,
                              "The pages to take back (with -r, folders: the pages under them "
                              "that have a backup)");

    try {
        app.parse(argc, argv);
        if (clean->parsed()) {
            // Called inside the try because request() throws a CLI::ValidationError for options
            // that don't go together. That ends as a usage error before runClean starts.
            const qb::cli::CleanRequest request = cleanArguments.request();
            return qb::cli::runClean(request);
        }
        if (removeAds->parsed()) {
            return qb::cli::runRemoveAds(removeAdsArguments.request());
        }
        if (restore->parsed()) {
            // Folders are walked here, before runRestore is called: a folder that cannot be read
            // throws, and the program ends with status 1 with no page restored.
            return qb::cli::runRestore(
                qb::cli::selectPages(restorePages, qb::cli::WalkTakes::pagesWithBackup), std::cerr);
        }
    } catch (const CLI::ParseError& error) {
        // CLI11's errors derive from std::exception too, so this handler must stay before the
        // general one, or usage errors and --help would end with status 1.
        return exitAfterParseError(app, error);
    } catch (const std::exception& error) {
        std::cerr << "quillbrook-cli: " << error.what() << '\n';
        return 1;
    }
    return kUsageError;
}
