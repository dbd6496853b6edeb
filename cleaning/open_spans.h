#pragma once

#include <vector>

namespace qb {

// The spans open at a point of a page while span tags are removed, and which of them were kept
// (a span that hides what it holds stays): an end tag closes the innermost one, and stays with
// it.
class OpenSpans {
  public:
    void open(bool kept) { kept_.push_back(kept); }
    // Closes the innermost open span; true when it was kept, so that its end tag stays too.
    bool close() {
        if (kept_.empty()) {
            return false;
        }
        const bool kept = kept_.back();
        kept_.pop_back();
        return kept;
    }

  private:
    std::vector<bool> kept_;
};

} // namespace qb
