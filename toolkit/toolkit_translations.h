#pragma once

class QCoreApplication;

namespace qb::toolkit {

// Installs the toolkit's own Russian texts (its standard buttons, dialogs such as the folder
// picker, the edit boxes' context menus) in `app`, from the toolkit's translations folder, since
// the desktop program and the installer speak Russian whatever the session's language. Returns
// whether they were found; without them the toolkit's own texts stay in English.
bool installToolkitTranslations(QCoreApplication& app);

} // namespace qb::toolkit
