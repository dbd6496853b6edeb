#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qb {

// `utf8` as Windows-1251 writes it (the single-byte code page of Russian pages and of the
// program's own texts): ASCII as it is, each other character as its one byte. None when the text
// is not valid UTF-8 or holds a character that Windows-1251 cannot write.
std::optional<std::string> windows1251FromUtf8(std::string_view utf8);

} // namespace qb
