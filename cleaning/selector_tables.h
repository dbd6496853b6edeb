#pragma once

#include "style/used_selectors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qb {

// How often each paragraph class is used, in the order the classes were first met. Selectors are
// "p." + the class value as read.
class ParagraphClassTable {
  public:
    struct Entry {
        std::string selector;
        std::uint64_t count = 0;
    };

    // Counts `uses` more uses of the selector; a selector not met before goes last.
    void countUse(std::string_view selector, std::uint64_t uses = 1);
    const std::vector<Entry>& entries() const noexcept { return entries_; }

  private:
    std::vector<Entry> entries_;
    // Looked up by view, without building a text for every paragraph.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
};

// The records that the style override removal keeps for a whole run of the program (or of one
// command line invocation): every page cleaned is judged with the records of all pages before.
struct SelectorTables {
    ParagraphClassTable paragraphClasses;
    UsedSelectors usedSelectors;
    // "p." + the classes of paragraphs inside tables copied whole, which keep them: their rules
    // stay, written as they stand. They are not counted among the paragraph classes.
    UsedSelectors keptParagraphClasses;

    // A class on a tag that the first sweep cuts down (`tag` as read): a paragraph's is counted,
    // any other tag's tag.class pair is in use.
    void recordClass(std::string_view tag, std::string_view value);
    // A class on a tag inside a table copied whole, which keeps it (`tag` as written): its
    // selector is in use, a paragraph's among the kept paragraph classes.
    void recordKeptClass(std::string_view tag, std::string_view value);

    // Between the sweeps of a page: finds the dominant paragraph classes and adds the selectors
    // in use for this page's second sweep.
    ParagraphChoice prepareSecondSweep();
    // Adds what `page` recorded, as if its page's classes had been recorded here: the records of
    // one page, made beside the pages before it, taken in once they are in.
    void absorb(const SelectorTables& page);
};

} // namespace qb
