#pragma once

class QCoreApplication;

namespace qb::setup {

// Installs the toolkit's own Russian texts (the folder picker's, the standard buttons') in `app`,
// from the toolkit's translations folder, since the installer's window speaks Russian whatever
// the session's language. Returns whether they were found; without them the toolkit's dialogs
// stay in English.
bool installToolkitTranslations(QCoreApplication& app);

} // namespace qb::setup
