/*
 * Holds the cleaning command's user messages as compile-time string constants, each built by
 * QB_UI_TEXT with the same first argument, so that the texts stand in one place.
 */
#pragma once

#include "batch/ui_text.h"

#include <string_view>

namespace qb {

// The texts the cleaning command shows the user.
inline constexpr std::string_view kOperationDoneMessage =
    QB_UI_TEXT("qb::Messages", "Операция выполнена!");
inline constexpr std::string_view kConnectedMessage =
    QB_UI_TEXT("qb::Messages", "Вы подключены к интернету.");
inline constexpr std::string_view kNotConnectedMessage =
    QB_UI_TEXT("qb::Messages", "Нет подключения к интернету.Для корректной работы программы "
                               "отключите проверку ссылок в настройках.");

} // namespace qb
