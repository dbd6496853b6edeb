/*
 * Holds the table of attribute names that survive when a tag is cut down, and derives from it at
 * compile time the bit masks that isKeptAttribute intersects. Each row owns one bit, numbered by
 * its position. A lookup ANDs the masks for set and length, first byte, second byte and last byte,
 * and anyRowNamed then compares the full name with the rows left over. Because the masks are
 * computed from the table, editing a row needs no other change while the asserts hold.
 */
#include "cleaning/kept_attributes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace qb {

namespace {

// Names must be in lower case: the upper-case form is derived from them, and a capital here would
// keep the row from matching a lower-case attribute.
constexpr std::array kTable{
    // name, anchor, image, tag, span
    KeptAttribute{"href", true, false, true, false},
    KeptAttribute{"name", true, false, true, false},
    KeptAttribute{"id", true, true, true, true},
    KeptAttribute{"target", true, false, true, false},
    KeptAttribute{"src", false, true, true, false},
    KeptAttribute{"alt", false, true, true, false},
    KeptAttribute{"usemap", false, true, true, false},
    KeptAttribute{"action", false, false, true, false},
    KeptAttribute{"method", false, false, true, false},
    KeptAttribute{"enctype", false, false, true, false},
    KeptAttribute{"accept-charset", false, false, true, false},
    KeptAttribute{"type", false, false, true, false},
    KeptAttribute{"value", false, false, true, false},
    KeptAttribute{"checked", false, false, true, false},
    KeptAttribute{"selected", false, false, true, false},
    KeptAttribute{"disabled", false, false, true, false},
    KeptAttribute{"readonly", false, false, true, false},
    KeptAttribute{"multiple", false, false, true, false},
    KeptAttribute{"maxlength", false, false, true, false},
    KeptAttribute{"for", false, false, true, false},
    KeptAttribute{"label", false, false, true, false},
    KeptAttribute{"placeholder", false, false, true, false},
    KeptAttribute{"data", false, false, true, false},
    KeptAttribute{"shape", false, false, true, false},
    KeptAttribute{"coords", false, false, true, false},
    KeptAttribute{"colspan", false, false, true, false},
    KeptAttribute{"rowspan", false, false, true, false},
    KeptAttribute{"headers", false, false, true, false},
    KeptAttribute{"scope", false, false, true, false},
    KeptAttribute{"span", false, false, true, false},
    KeptAttribute{"start", false, false, true, false},
    KeptAttribute{"cols", false, false, true, false},
    KeptAttribute{"rows", false, false, true, false},
    KeptAttribute{"dir", false, false, true, false},
    KeptAttribute{"controls", false, false, true, false},
};

// A longer name would index past the length masks, and a one-letter name has no second byte to
// file it under. "accept-charset" already uses all 14 characters, so a longer entry needs
// kLongestKeptName raised first.
constexpr bool longestNameHolds() {
    for (const KeptAttribute& entry : kTable) {
        if (entry.name.size() > kLongestKeptName || entry.name.size() < 2) {
            return false;
        }
    }
    return true;
}
static_assert(longestNameHolds());

constexpr bool inSet(const KeptAttribute& entry, KeptSet set) {
    switch (set) {
    case KeptSet::anchor:
        return entry.anchor;
    case KeptSet::image:
        return entry.image;
    case KeptSet::tag:
        return entry.tag;
    case KeptSet::span:
        return entry.span;
    }
    return false;
}

constexpr char upperByte(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

namespace kept_detail {

// Rows has 64 bits, so a row past index 63 would have no bit.
static_assert(kTable.size() <= 64);

// The first index is the numeric value of KeptSet, so the enumerators must stay 0 to 3. The span
// set keeps just "id", row 2, so entry [3][2] is 4 and that set's other lengths are 0.
constexpr std::array<std::array<Rows, kLongestKeptName + 1>, 4> kRowsByLength = [] {
    std::array<std::array<Rows, kLongestKeptName + 1>, 4> rows{};
    for (std::size_t set = 0; set < rows.size(); ++set) {
        for (std::size_t row = 0; row < kTable.size(); ++row) {
            if (inSet(kTable[row], static_cast<KeptSet>(set))) {
                rows[set][kTable[row].name.size()] |= Rows{1} << row;
            }
        }
    }
    return rows;
}();

// The rows whose name's byte `at` (counted from the end when negative) equals each byte.
constexpr std::array<Rows, 256> rowsByByte(int at) {
    std::array<Rows, 256> rows{};
    for (std::size_t row = 0; row < kTable.size(); ++row) {
        const std::string_view name = kTable[row].name;
        const char c = at >= 0 ? name[static_cast<std::size_t>(at)]
                               : name[name.size() - static_cast<std::size_t>(-at)];
        // Both cases share the row's bit, so "Href" passes the masks as row 0 and is turned down
        // only by the full comparison.
        rows[static_cast<unsigned char>(c)] |= Rows{1} << row;
        rows[static_cast<unsigned char>(upperByte(c))] |= Rows{1} << row;
    }
    return rows;
}
// For "style" in the tag set, the length and first two bytes leave just "start", row 30; that name
// ends in "t", so the last mask gives 0 and no comparison is made.
constexpr std::array<Rows, 256> kRowsByFirst = rowsByByte(0);
constexpr std::array<Rows, 256> kRowsBySecond = rowsByByte(1);
constexpr std::array<Rows, 256> kRowsByLast = rowsByByte(-1);

bool anyRowNamed(Rows rows, std::string_view name) {
    // The lowest set bit names the row to compare and is then cleared: 12 gives row 2, then row 3,
    // then ends the loop.
    for (; rows != 0; rows &= rows - 1) {
        if (isNamedInEitherCase(name,
                                kTable[static_cast<std::size_t>(std::countr_zero(rows))].name)) {
            return true;
        }
    }
    return false;
}

} // namespace kept_detail

std::span<const KeptAttribute> keptAttributes() {
    return kTable;
}

} // namespace qb
