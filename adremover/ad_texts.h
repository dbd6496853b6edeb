#pragma once

#include <string_view>

namespace qb {

// The texts of the two marker boxes when the program starts: the comments that frame an
// inserted advertising block, without their angle brackets. The command line uses the same.
inline constexpr std::string_view kDefaultStartText = "!-- ADV BEGIN --";
inline constexpr std::string_view kDefaultEndText = "!-- ADV END --";

// The texts the ad remover shows the user.
inline constexpr std::string_view kInputErrorMessage = "ОШИБКА ВВОДА!";
inline constexpr std::string_view kAdsRemovedMessage =
    "Реклама удалена!Для дальнейшей обработки\r\nнажмите выйти.";

} // namespace qb
