#include "style/text_store.h"

#include <algorithm>
#include <cstring>

namespace qb {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

std::string_view TextStore::keep(std::string_view text) {
    finish();
    if (static_cast<std::size_t>(end_ - next_) < text.size()) {
        moveToNewBlock(text.size());
    }
    if (!text.empty()) {
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
    }
    return finish();
}

void TextStore::moveToNewBlock(std::size_t more) {
    const auto begun = static_cast<std::size_t>(next_ - start_);
    // A text being built that outgrows a block gets twice its length, so that building a text
    // longer than a block byte by byte copies and takes room in proportion to its length.
    const std::size_t size = std::max(kBlockSize, 2 * begun + more);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    reserved_ += size;
    char* block = blocks_.back().get();
    if (begun != 0) {
        std::memcpy(block, start_, begun);
    }
    start_ = block;
    next_ = block + begun;
    end_ = block + size;
}

} // namespace qb
