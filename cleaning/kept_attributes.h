#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qb {

// The rules that cut a tag down and the attributes each keeps besides its own (the anchor's
// first href or name, the image's src, the class rule's class). These are what makes a site
// work: link targets and fragment anchors, frames, forms, image maps, table structure.
enum class KeptSet {
    anchor, // "a"
    image,  // "img"
    tag,    // the class rule, and paragraphs in the second sweep
    span,   // a span start tag that span removal takes out: its id stays as an empty anchor
};

// One attribute name (lower case) and the rules that keep it.
struct KeptAttribute {
    std::string_view name;
    bool anchor;
    bool image;
    bool tag;
    bool span;
};

// The one table of kept attributes.
std::span<const KeptAttribute> keptAttributes();

// The longest name in the table.
inline constexpr std::size_t kLongestKeptName = 14;

// Whether `name` is `lower` (a lower-case name) or its all-upper-case form.
inline bool isNamedInEitherCase(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) {
        return false;
    }
    bool same = true;
    bool upper = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = lower[i];
        same = same && name[i] == c;
        upper = upper && name[i] == (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return same || upper;
}

namespace kept_detail {
// A bit per row of the table.
using Rows = std::uint64_t;
// For each set and name length, the set's rows whose name has that length.
extern const std::array<std::array<Rows, kLongestKeptName + 1>, 4> kRowsByLength;
// For each byte, the rows whose name has it first, second, and last (in either case). Every name
// in the table has two bytes at least.
extern const std::array<Rows, 256> kRowsByFirst;
extern const std::array<Rows, 256> kRowsBySecond;
extern const std::array<Rows, 256> kRowsByLast;
// Whether one of `rows` is named `name` in lower or upper case.
bool anyRowNamed(Rows rows, std::string_view name);
} // namespace kept_detail

// Whether `name`, as a tag wrote it, is kept by the rules of `set`: only its all-lower-case and
// all-upper-case forms are recognised. Most names of a page ("style", "class", "width") share
// their length and first, second and last bytes with no kept name, and are told apart at once.
inline bool isKeptAttribute(KeptSet set, std::string_view name) {
    using namespace kept_detail;
    if (name.size() < 2 || name.size() > kLongestKeptName) {
        return false;
    }
    const Rows rows = kRowsByLength[static_cast<std::size_t>(set)][name.size()] &
                      kRowsByFirst[static_cast<unsigned char>(name[0])] &
                      kRowsBySecond[static_cast<unsigned char>(name[1])] &
                      kRowsByLast[static_cast<unsigned char>(name.back())];
    return rows != 0 && anyRowNamed(rows, name);
}

} // namespace qb
