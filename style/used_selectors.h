#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qb {

// The selectors in use: tag.class pairs met on tags, paragraph classes, and the element names
// whose rules always stay. Each text is held once, in the order first added.
class UsedSelectors {
  public:
    void add(std::string_view selector);
    bool contains(std::string_view selector) const;
    const std::vector<std::string>& entries() const noexcept { return entries_; }

  private:
    std::vector<std::string> entries_;
    std::unordered_set<std::string> set_;
};

// What the selector filter of one page needs to know about paragraph classes.
struct ParagraphChoice {
    bool dominant = false;     // some paragraph class is used by more than 40 % of paragraphs
    std::string dominantClass; // the last dominant selector in table order
};

} // namespace qb
