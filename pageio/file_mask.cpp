/*
 * Splits the mask once, on construction, then tries a name against the patterns until one matches.
 */
#include "pageio/file_mask.h"

#include <algorithm>
#include <fnmatch.h>

namespace qb {

FileMask::FileMask(std::string_view mask) {
    std::size_t start = 0;
    while (start <= mask.size()) {
        // After the last ";" find() gives npos, which min() cuts to the mask's size, so the loop
        // ends.
        const std::size_t end = std::min(mask.find(';', start), mask.size());
        if (end > start) {
            patterns_.emplace_back(mask.substr(start, end - start));
        }
        start = end + 1;
    }
}

bool FileMask::matches(const std::string& name) const {
    for (const std::string& pattern : patterns_) {
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace qb
