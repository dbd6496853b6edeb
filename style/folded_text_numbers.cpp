/*
 * Numbers texts by linear probing, from the slot a text's folded hash picks to its match or the
 * first empty slot. Slots hold only part of the hash and an index into the text list, from which a
 * larger table is refilled. Texts are never removed, so an empty slot proves a text new.
 */
#include "style/folded_text_numbers.h"

#include "style/letter_case.h"

#include <algorithm>
#include <stdexcept>

namespace qb {

namespace {

constexpr std::size_t kFirstSize = 64;

std::uint32_t checkOf(std::size_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

FoldedTextNumbers::FoldedTextNumbers(std::size_t expectedTexts) {
    texts_.reserve(expectedTexts);
    std::size_t slots = kFirstSize;
    // For 100 expected texts, 128 slots fall short (384 < 400), so 256 are made.
    while (slots * 3 < expectedTexts * 4) {
        slots *= 2;
    }
    resize(slots);
}

std::size_t FoldedTextNumbers::numberOf(std::string_view text) {
    // Growing must precede the look-up, as it would invalidate the slot reference. With 64 slots,
    // 48 texts fit; the next call grows the table, even for a known text.
    if ((texts_.size() + 1) * 4 > slots_.size() * 3) {
        grow();
    }
    const std::size_t hash = foldedHash(text);
    Slot& slot = slotFor(hash, text);
    if (slot.number == kEmpty) {
        if (texts_.size() == kEmpty) {
            throw std::length_error("too many distinct texts in one style sheet");
        }
        slot = {checkOf(hash), static_cast<std::uint32_t>(texts_.size())};
        texts_.push_back(text);
    }
    return slot.number;
}

// The slot that holds `text`, or the empty slot where it belongs.
FoldedTextNumbers::Slot& FoldedTextNumbers::slotFor(std::size_t hash, std::string_view text) {
    const std::size_t mask = slots_.size() - 1;
    // Ends because numberOf keeps some slots empty.
    for (std::size_t at = positionOf(hash);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.number == kEmpty ||
            (slot.check == checkOf(hash) && equalFolded(texts_[slot.number], text))) {
            return slot;
        }
    }
}

void FoldedTextNumbers::grow() {
    resize(slots_.size() * 2);
}

// Makes the table `slots` long (a power of two) and puts every numbered text in it again.
void FoldedTextNumbers::resize(std::size_t slots) {
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots_.size() - 1;
    // Listed texts are distinct, so the first empty slot serves without comparing.
    for (std::size_t number = 0; number < texts_.size(); ++number) {
        const std::size_t hash = foldedHash(texts_[number]);
        std::size_t at = positionOf(hash);
        while (slots_[at].number != kEmpty) {
            at = (at + 1) & mask;
        }
        slots_[at] = {checkOf(hash), static_cast<std::uint32_t>(number)};
    }
}

} // namespace qb
