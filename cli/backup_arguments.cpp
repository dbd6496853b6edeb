/*
 * Binds --backup to a member string and turns that string into a BackupMode.
 */
#include "cli/backup_arguments.h"

namespace qb::cli {

// The option refers to mode_, so this object has to outlive the parsing of `command`.
void BackupArguments::addTo(CLI::App& command) {
    command
        .add_option("--backup", mode_,
                    "How each replaced page keeps its previous text: simple, as PAGE~, the page "
                    "before it was first changed (a PAGE~ Quillbrook did not make refuses the "
                    "page); numbered, as PAGE.~N~ at every run, N one more than the highest "
                    "(default simple)")
        ->type_name("simple|numbered")
        ->check(CLI::IsMember({"simple", "numbered"}).description(""));
}

BackupMode BackupArguments::mode() const noexcept {
    // Without --backup, mode_ is still "simple"; the IsMember check refuses other spellings.
    return mode_ == "numbered" ? BackupMode::numbered : BackupMode::simple;
}

} // namespace qb::cli
