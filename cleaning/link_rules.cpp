#include "cleaning/cut_down_tag.h"
#include "cleaning/element_rules.h"
#include "cleaning/link_report.h"
#include "cleaning/presentation_attributes.h"
#include "cleaning/sweep_state.h"
#include "cleaning/tag_attributes.h"

namespace qb {

namespace {

// Lists a link value in double quotes (both included) in the report, asking the prober whether
// the link answers; any other value gets no line. The probe is asked for the value without its
// quotes.
void reportLink(SweepState& s, std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return;
    }
    std::optional<std::shared_future<bool>> answer;
    if (s.prober != nullptr) {
        answer = s.prober->probe(value.substr(1, value.size() - 2), s.pageFolder);
    }
    s.report->writeLink(value, std::move(answer));
}

// The attributes of an anchor that the report lists: every href and name.
bool isLinkAttribute(std::string_view name) {
    return isNamedInEitherCase(name, "href") || isNamedInEitherCase(name, "name");
}

// Cuts an anchor or an image down: writes `name` for the tag's name and hands each attribute,
// in page order, to `onAttribute`, which writes what the tag keeps of it. A tag the page ends in,
// or too long to cut, is copied as it stands.
template <typename OnAttribute>
void reduceTag(SweepState& s, std::string_view name, OnAttribute onAttribute) {
    s.handled = true;
    s.out.writeChars(name);
    if (s.terminator == '>' || s.terminator == kEndMark) {
        s.copyRestAsItStands();
        return;
    }
    cutDownTag(s, onAttribute);
}

} // namespace

void imageRule(SweepState& s) {
    bool sourceFound = false;
    reduceTag(s, "img", [&](const TagAttribute& attribute) {
        if (!sourceFound && isNamedInEitherCase(attribute.name, "src")) {
            sourceFound = true;
            s.out.writeChars(" src");
            s.out.writeBytes(attribute.rest);
        } else {
            writeKept(s.out, attribute, false);
        }
    });
}

void anchorRule(SweepState& s) {
    // The first href or name is the anchor's own: it comes first in the report's order and
    // is written as " href" or " name" and what followed it; later ones are listed too.
    bool ownFound = false;
    reduceTag(s, "a", [&](const TagAttribute& attribute) {
        const bool link = isLinkAttribute(attribute.name);
        if (link && s.report != nullptr) {
            reportLink(s, attribute.value);
        }
        if (link && !ownFound) {
            ownFound = true;
            s.out.writeChars(isNamedInEitherCase(attribute.name, "href") ? " href" : " name");
            s.out.writeBytes(attribute.rest);
        } else {
            writeKept(s.out, attribute, false);
        }
    });
}

void reportAnchorLinks(SweepState& s, std::string_view tagRest) {
    TagAttributes attributes(tagRest);
    while (const std::optional<TagAttribute> attribute = attributes.next()) {
        if (isLinkAttribute(attribute->name)) {
            reportLink(s, attribute->value);
        }
    }
}

} // namespace qb
