#pragma once

#include <QString>

class QWidget;

namespace qb::setup {

// The name under which an entry called `name` can go into `folder` without touching what is
// there: `name` itself when nothing of that name exists, else "name (2).ext", "name (3).ext", ...
// up to the first free one. Only files have an extension (from the last dot on, a leading dot
// does not start one); a folder's number goes at the end of its whole name.
QString unusedName(const QString& folder, const QString& name, bool isFolder);

enum class CopyResult {
    complete,   // every entry was copied
    incomplete, // some entry was not; each such entry has been reported
    stopped,    // the user stopped the copy
    notCreated, // the destination could not be created, which has been reported; nothing copied
};

// Copies every entry of `source`, hidden ones and sub-folders with all they hold included, into
// `destination`, which is created when missing. Asks nothing: an entry whose name is taken in
// the destination is copied under unusedName() and the existing entry stays as it was. Long
// copies show a progress window over `parent` in which the user can stop the copy. An entry that
// cannot be copied is reported in an error message and the copy goes on with the next one. A
// file is copied whole, with its permissions, and is on the disk before the next one starts; a
// file whose copy failed is removed again, so that the destination holds no partial file.
CopyResult copyFolderContents(QWidget* parent, const QString& source, const QString& destination);

} // namespace qb::setup
