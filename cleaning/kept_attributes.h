#pragma once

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
bool isNamedInEitherCase(std::string_view name, std::string_view lower);

// Whether `name`, as a tag wrote it, is kept by the rules of `set`: only its all-lower-case and
// all-upper-case forms are recognised.
bool isKeptAttribute(KeptSet set, std::string_view name);

} // namespace qb
