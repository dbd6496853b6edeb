#include "cleaning/selector_tables.h"

namespace qb {

void ParagraphClassTable::countUse(std::string_view selector) {
    if (const auto it = index_.find(selector); it != index_.end()) {
        ++entries_[it->second].count;
        return;
    }
    index_.emplace(selector, entries_.size());
    entries_.push_back({std::string(selector), 1});
}

ParagraphChoice SelectorTables::prepareSecondSweep() {
    std::uint64_t total = 0;
    for (const auto& entry : paragraphClasses.entries()) {
        total += entry.count;
    }
    ParagraphChoice choice;
    for (const auto& entry : paragraphClasses.entries()) {
        // More than 40 %, in whole numbers: count / total > 2 / 5.
        if (entry.count * 5 > total * 2) {
            usedSelectors.add(entry.selector);
            choice.dominant = true;
            choice.dominantClass = entry.selector;
        }
    }
    if (!choice.dominant) {
        for (const auto& entry : paragraphClasses.entries()) {
            usedSelectors.add(entry.selector);
        }
    }
    // Rules for links and images always stay.
    for (const char* name : {"a", "A", "img", "IMG"}) {
        usedSelectors.add(name);
    }
    return choice;
}

} // namespace qb
