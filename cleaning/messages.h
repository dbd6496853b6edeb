#pragma once

#include <string_view>

namespace qb {

// The texts the cleaning command shows the user.
inline constexpr std::string_view kOperationDoneMessage = "Операция выполнена!";
inline constexpr std::string_view kConnectedMessage = "Вы подключены к интернету.";
inline constexpr std::string_view kNotConnectedMessage =
    "Нет подключения к интернету.Для корректной работы программы отключите проверку ссылок в "
    "настройках.";

} // namespace qb
