#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qb {

class UsedSelectorsView;

// The selectors in use: tag.class pairs met on tags, paragraph classes, and the element names
// whose rules always stay. Each text is held once, in the order first added. One thread adds;
// views taken earlier may be read on other threads meanwhile.
class UsedSelectors {
  public:
    void add(std::string_view selector);
    bool contains(std::string_view selector) const;
    const std::vector<std::string>& entries() const noexcept { return entries_; }
    // The selectors added so far, unchanged by later additions.
    UsedSelectorsView frozen() const;

  private:
    friend class UsedSelectorsView;
    // True when `selector` was among the first `count` added.
    bool containsAmongFirst(std::string_view selector, std::size_t count) const;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::vector<std::string> entries_;
    // Each selector with its place in the order of addition.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> places_;
    mutable std::shared_mutex mutex_; // taken by the adding thread only to change places_
};

// The selectors of a table as they were when the view was taken: what a page's second sweep
// reads while the first sweeps of later pages add to the table.
class UsedSelectorsView {
  public:
    // Every selector the table holds now.
    UsedSelectorsView(const UsedSelectors& used) // NOLINT(google-explicit-constructor)
        : used_(&used), count_(used.entries().size()) {}

    bool contains(std::string_view selector) const {
        return used_->containsAmongFirst(selector, count_);
    }

  private:
    const UsedSelectors* used_;
    std::size_t count_;
};

inline UsedSelectorsView UsedSelectors::frozen() const {
    return UsedSelectorsView(*this);
}

// What the selector filter of one page needs to know about paragraph classes.
struct ParagraphChoice {
    bool dominant = false;     // some paragraph class is used by more than 40 % of paragraphs
    std::string dominantClass; // the last dominant selector in table order
    // No paragraph class is counted, so the paragraphs carry none and the rule for all of them,
    // "p", is in use: on a page cleaned before, it is what the dominant class's rule became, and
    // it stays when the page is cleaned again.
    bool unclassed = false;
    // "p." + the classes that paragraphs keep (inside tables copied whole): their rules are in
    // use and written as they stand.
    std::set<std::string, std::less<>> keptClasses{};
};

} // namespace qb
