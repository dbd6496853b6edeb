#pragma once

#include <cstddef>
#include <string>

namespace qb::bench {

// Paragraph style number `i` as Word writes it in a page's style sheet: declarations that every
// rule shares (margin), that many share (font-family, font-size, text-indent, text-align), that
// few share (color) and that each has alone (width), among mso- properties that no switch keeps.
std::string wordStyleRule(std::size_t i);

} // namespace qb::bench
