/*
 * Packs a sorted list of names into one string with their end offsets and looks names up in it by
 * binary search.
 */
#include "linkcheck/anchor_names.h"

namespace qb {

AnchorNames::AnchorNames(const std::vector<std::string>& sorted) {
    std::size_t size = 0;
    for (const std::string& name : sorted) {
        size += name.size();
    }
    text_.reserve(size);
    ends_.reserve(sorted.size());
    for (const std::string& name : sorted) {
        text_ += name;
        // The 32-bit ends require that one page's names together stay below 4 GiB.
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
}

std::string_view AnchorNames::nameAt(std::size_t index) const {
    // A name starts where the one before it ends: "ab" and "cde" give the ends 2 and 5, so index 1
    // is the 3 bytes from 2.
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(start, ends_[index] - start);
}

bool AnchorNames::contains(std::string_view name) const {
    // The name, if present, lies in [low, high); this holds only while the names are in the byte
    // order that < compares by.
    std::size_t low = 0;
    std::size_t high = ends_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view found = nameAt(middle);
        if (found == name) {
            return true;
        }
        if (found < name) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

} // namespace qb
