#include "style/used_selectors.h"

#include <cstdint>
#include <mutex>

namespace qb {

// Only the adding thread changes the table, so its own look-up needs no lock; readers on other
// threads are kept out while a selector goes in.
void UsedSelectors::add(std::string_view selector) {
    if (places_.find(selector) != places_.end()) {
        return;
    }
    const std::unique_lock lock(mutex_);
    places_.emplace(selector, entries_.size());
    entries_.emplace_back(selector);
}

bool UsedSelectors::contains(std::string_view selector) const {
    return containsAmongFirst(selector, SIZE_MAX);
}

bool UsedSelectors::containsAmongFirst(std::string_view selector, std::size_t count) const {
    const std::shared_lock lock(mutex_);
    const auto it = places_.find(selector);
    return it != places_.end() && it->second < count;
}

} // namespace qb
