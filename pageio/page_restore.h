#pragma once

#include <filesystem>

namespace qb {

// Puts a page's backup (its name + "~", beside the page a selected link names) back in place of
// the page in one step: the backup is renamed over the page, so that the page holds either the
// text it had or the original text at every moment, never neither. The backup's name is free
// afterwards, so the next cleaning keeps the original text again; the text the page had is not
// kept. The backup's data and then the folder are flushed to the disk. A page that no longer
// exists is brought back from its backup.
// Throws FileError, leaving everything as it was: no backup (PageErrc::noBackup), a backup name
// held by a folder, a link or a device (PageErrc::backupNameTaken), a page that is a folder, or
// a file operation that fails. A folder that cannot be flushed after the rename is a FileError
// too: the page is back, but the disk has failed under it.
void restoreBackup(const std::filesystem::path& selected);

} // namespace qb
