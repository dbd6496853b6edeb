#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The mask of the page lists: the names that count as pages.
inline constexpr std::string_view kDefaultPageMask = "*.php;*.htm*;*.txt";

// A file mask: name patterns separated by ";" ("*.php;*.htm*;*.txt"). A name matches when one
// pattern matches it whole, with the wildcards of fnmatch(3) ("*", "?", "[...]", "[!...]", "\"
// quoting the next character) and letters of either case alike (FNM_CASEFOLD); a "/" is an
// ordinary character, since only names are matched. Empty patterns (";;") are left out.
class FileMask {
  public:
    explicit FileMask(std::string_view mask = kDefaultPageMask);

    bool matches(const std::string& name) const;
    // True when the mask has no pattern at all, so that it matches nothing.
    bool empty() const noexcept { return patterns_.empty(); }

  private:
    std::vector<std::string> patterns_;
};

} // namespace qb
