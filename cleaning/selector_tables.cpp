#include "cleaning/selector_tables.h"

namespace qb {

void ParagraphClassTable::countUse(std::string_view selector, std::uint64_t uses) {
    if (const auto it = index_.find(selector); it != index_.end()) {
        entries_[it->second].count += uses;
        return;
    }
    index_.emplace(selector, entries_.size());
    entries_.push_back({std::string(selector), uses});
}

namespace {

bool isParagraph(std::string_view tag) {
    return tag == "p" || tag == "P";
}

std::string classSelector(std::string_view tag, std::string_view value) {
    std::string selector(tag);
    selector += '.';
    selector += value;
    return selector;
}

} // namespace

void SelectorTables::recordClass(std::string_view tag, std::string_view value) {
    if (isParagraph(tag)) {
        paragraphClasses.countUse(classSelector("p", value));
    } else {
        usedSelectors.add(classSelector(tag, value));
    }
}

void SelectorTables::recordKeptClass(std::string_view tag, std::string_view value) {
    if (isParagraph(tag)) {
        keptParagraphClasses.add(classSelector("p", value));
    } else {
        usedSelectors.add(classSelector(tag, value));
    }
}

// All three tables keep their entries in the order first met, and a page's own tables hold each
// entry at its first meeting: taking them in order leaves what recording each use here would.
void SelectorTables::absorb(const SelectorTables& page) {
    for (const auto& entry : page.paragraphClasses.entries()) {
        paragraphClasses.countUse(entry.selector, entry.count);
    }
    for (const auto& selector : page.usedSelectors.entries()) {
        usedSelectors.add(selector);
    }
    for (const auto& selector : page.keptParagraphClasses.entries()) {
        keptParagraphClasses.add(selector);
    }
}

ParagraphChoice SelectorTables::prepareSecondSweep() {
    std::uint64_t total = 0;
    for (const auto& entry : paragraphClasses.entries()) {
        total += entry.count;
    }
    ParagraphChoice choice;
    choice.unclassed = paragraphClasses.entries().empty();
    choice.keptClasses.insert(keptParagraphClasses.entries().begin(),
                              keptParagraphClasses.entries().end());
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
