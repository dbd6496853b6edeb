#pragma once

#include "adremover/ad_removal.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace qb::app {

// The message of an ad removal run that ended at a page without the block (the last of
// `outcomes`): "ОШИБКА ВВОДА!", the page and the marker it lacks, how many pages had their block
// cut before it, and the files those blocks named that were moved to the trash.
QString blockMissingMessage(const std::vector<qb::RemovalOutcome>& outcomes);

// The last message of an apply run that the user stopped after a page: how many pages were
// cleaned and how many of those selected were left as they were.
QString stoppedRunMessage(std::size_t cleaned, std::size_t left);

} // namespace qb::app
