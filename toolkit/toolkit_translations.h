#pragma once

class QCoreApplication;

namespace qb::toolkit {

// Installs the toolkit's own Russian texts (its standard buttons, dialogs such as the folder
// picker, the edit boxes' context menus) in `app`, from the toolkit's translations folder, for
// windows that speak Russian (language.h). Returns whether they were found; without them the
// toolkit's own texts stay in English.
bool installToolkitTranslations(QCoreApplication& app);

// Takes the toolkit's Russian texts away again, if installToolkitTranslations put them in: its
// own texts are English then, as the toolkit writes them.
void removeToolkitTranslations();

} // namespace qb::toolkit
