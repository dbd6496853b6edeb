#include "cli/restore_arguments.h"

namespace qb::cli {

RestoreArguments::RestoreArguments(CLI::App& command) {
    addPageSelection(command, selection_,
                     "The pages to take back (with -r, folders: the pages under them that have "
                     "a backup)");
}

RestoreRequest RestoreArguments::request() const {
    return RestoreRequest{selectPages(selection_, WalkTakes::pagesWithBackup)};
}

} // namespace qb::cli
