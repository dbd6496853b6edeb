#include "cleaning/cut_down_tag.h"
#include "cleaning/element_rules.h"
#include "cleaning/presentation_attributes.h"
#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"
#include "cleaning/tag_attributes.h"

namespace qb {

void classRule(SweepState& s) {
    // Reading on may move the reader's buffer under the tag name: keep a copy.
    const std::string tag(s.tagName);
    const bool onBody = tag == "body" || tag == "BODY";
    // The first class stays, written " class=" and its value as the page wrote it (quotes
    // included), and is recorded; presentation goes, everything else stays in page order.
    bool classFound = false;
    cutDownTag(s, [&](const TagAttribute& attribute) {
        if (!classFound && isNamedInEitherCase(attribute.name, "class")) {
            classFound = true;
            s.out.writeChars(" class=");
            s.out.writeBytes(attribute.value);
            if (s.tables != nullptr) {
                s.tables->recordClass(tag, attribute.value);
            }
        } else {
            writeKept(s.out, attribute, onBody);
        }
    });
}

} // namespace qb
