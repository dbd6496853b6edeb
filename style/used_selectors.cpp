#include "style/used_selectors.h"

namespace qb {

void UsedSelectors::add(std::string_view selector) {
    if (set_.emplace(selector).second) {
        entries_.emplace_back(selector);
    }
}

bool UsedSelectors::contains(std::string_view selector) const {
    return set_.count(std::string(selector)) != 0;
}

} // namespace qb
