#pragma once

#include "batch/ui_text.h"

#include <string_view>

namespace qb {

// The texts of the two marker boxes when the program starts: the comments that frame an
// inserted advertising block, without their angle brackets. The command line uses the same.
inline constexpr std::string_view kDefaultStartText = "!-- ADV BEGIN --";
inline constexpr std::string_view kDefaultEndText = "!-- ADV END --";

// The texts the ad remover shows the user.
inline constexpr std::string_view kInputErrorMessage = QB_UI_TEXT("qb::Messages", "ОШИБКА ВВОДА!");
inline constexpr std::string_view kAdsRemovedMessage =
    QB_UI_TEXT("qb::Messages", "Реклама удалена!Для дальнейшей обработки\r\nнажмите выйти.");

} // namespace qb
