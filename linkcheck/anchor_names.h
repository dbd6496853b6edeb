#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// A page's anchors as the table of targets keeps them, for as long as the check runs: one run of
// bytes and where each name ends, a few bytes a name instead of a string each, since a site's
// pages may hold hundreds of ids apiece.
class AnchorNames {
  public:
    AnchorNames() = default;
    // `sorted`: sorted, each once (as PageLinks::anchors holds them).
    explicit AnchorNames(const std::vector<std::string>& sorted);

    bool contains(std::string_view name) const;

  private:
    std::string_view nameAt(std::size_t index) const;

    std::string text_;
    std::vector<std::uint32_t> ends_; // where each name ends in text_, in order
};

} // namespace qb
