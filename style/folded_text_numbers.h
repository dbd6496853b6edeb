#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qb {

// Numbers texts from 0 in the order first met, letter case ignored (ASCII and Windows-1251
// Cyrillic): texts that differ in letter case only get the same number. An open-addressing
// table of hashes, so a look-up touches one slot and, when the hashes agree, the text. Keeps
// views of the texts, which must outlive it unchanged.
class FoldedTextNumbers {
  public:
    // Makes room at once for `expectedTexts` distinct texts; more make the table grow.
    explicit FoldedTextNumbers(std::size_t expectedTexts);

    // The number of a text met before that equals `text`, or else the next new number.
    std::size_t numberOf(std::string_view text);
    // How many distinct texts have been met.
    std::size_t count() const noexcept { return texts_.size(); }

  private:
    // Eight bytes, so that the table stays small: the high half of the text's hash (the low
    // bits pick the slot) and the text's number.
    struct Slot {
        std::uint32_t check = 0;
        std::uint32_t number = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    Slot& slotFor(std::size_t hash, std::string_view text);
    void grow();
    void resize(std::size_t slots);
    std::size_t positionOf(std::size_t hash) const noexcept { return hash & (slots_.size() - 1); }

    std::vector<Slot> slots_;             // a power of two of them, at most 3/4 in use
    std::vector<std::string_view> texts_; // by number
};

} // namespace qb
