#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace qb {

// Texts kept until a sheet is written, in blocks that never move: a view of a stored text stays
// valid as long as the store, and a growing sheet never copies what it has stored.
class TextStore {
  public:
    // Appends a byte to the text being built.
    void push(char c) {
        if (next_ == end_) {
            moveToNewBlock(1);
        }
        *next_++ = c;
    }

    // The text built since the last finish() or keep(); the next text starts empty.
    std::string_view finish() {
        const std::string_view text(start_, static_cast<std::size_t>(next_ - start_));
        start_ = next_;
        return text;
    }

    // Stores a copy of `text` (after any text being built) and returns the copy.
    std::string_view keep(std::string_view text);

    // The bytes of all blocks taken so far.
    std::size_t bytesReserved() const noexcept { return reserved_; }

  private:
    // Continues in a new block that holds the text being built and `more` bytes after it.
    void moveToNewBlock(std::size_t more);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* start_ = nullptr; // the text being built
    char* next_ = nullptr;  // where its next byte goes
    char* end_ = nullptr;   // the end of the current block
    std::size_t reserved_ = 0;
};

} // namespace qb
