#pragma once

#include "adremover/ad_removal.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace qb::app {

// The message of an ad removal run that ended at a page without the block (the last of
// `outcomes`): "ОШИБКА ВВОДА!", the page and the marker it lacks, how many pages had their block
// cut before it, and the files deleted with those blocks.
QString blockMissingMessage(const std::vector<qb::RemovalOutcome>& outcomes);

} // namespace qb::app
