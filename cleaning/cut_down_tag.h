#pragma once

#include "cleaning/sweep_state.h"
#include "cleaning/tag_attributes.h"

#include <optional>

namespace qb {

// Cuts down the rest of a tag whose name and blank have been read (and the name written): hands
// each of its attributes, in page order, to `onAttribute`, which writes what the tag keeps of it,
// then writes the tag's ">". A tag the page ends in, or one too long to hold, is copied as it
// stands.
template <typename OnAttribute> void cutDownTag(SweepState& s, OnAttribute onAttribute) {
    const std::optional<std::string_view> rest = s.wholeTagRest();
    if (!rest) {
        s.copyRestAsItStands();
        return;
    }
    TagAttributes attributes(*rest);
    while (const std::optional<TagAttribute> attribute = attributes.next()) {
        onAttribute(*attribute);
    }
    s.out.writeByte('>');
    s.finishTag(*rest);
}

} // namespace qb
