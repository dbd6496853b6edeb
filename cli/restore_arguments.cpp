/*
 * Declares the options of `restore` on a CLI11 app and, once that app has parsed, builds the
 * request from them.
 */
#include "cli/restore_arguments.h"

namespace qb::cli {

namespace {

// The third text is null: a restore is previewed as a dry run or a diff only.
const PreviewHelp kRestorePreviews{
    "List the pages that would be restored, with their sizes now and restored, and exit with 1 "
    "if there are any; change nothing",
    "Print a unified diff from each page to the backup that would replace it (the changes "
    "restoring would undo), and change nothing",
    nullptr,
};

} // namespace

RestoreArguments::RestoreArguments(CLI::App& command) {
    preview_.addTo(command, kRestorePreviews);
    verbosity_.addTo(command);
    addPageSelection(command, selection_,
                     "The pages to take back (with -r, folders: the pages under them that have "
                     "a backup)");
}

RestoreRequest RestoreArguments::request() const {
    // The values are positional and follow the order of RestoreRequest's fields: pages, preview,
    // verbosity.
    return RestoreRequest{selectPages(selection_, WalkTakes::pagesWithBackup), preview_.mode(),
                          verbosity_.verbosity()};
}

} // namespace qb::cli
