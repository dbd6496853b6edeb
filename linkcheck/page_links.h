#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// A link value found in a page.
struct FoundLink {
    std::size_t line = 0;   // 1-based; LF, CR LF and a lone CR each end a line
    std::size_t column = 0; // 1-based, in bytes
    // The value as a browser takes it: character references decoded, then, as a URL parser
    // reads it, bytes up to 0x20 taken off both ends and tabs and line breaks dropped within.
    std::string value;
};

// What the link check needs of a page.
struct PageLinks {
    // In page order: href of a, area and link; src of img, frame, iframe, embed, script, source,
    // audio and video; data of object.
    std::vector<FoundLink> links;
    // Where a fragment may lead: the id of any element and the name of an a element, character
    // references decoded; sorted, each once.
    std::vector<std::string> anchors;

    bool hasAnchor(std::string_view fragment) const;
};

// An attribute's value as a page writes it (quotes taken off) as a browser takes it for a link:
// see FoundLink::value.
std::string linkValueOf(std::string_view raw);

// Reads the links and anchors of a page's text (see readStartTags).
PageLinks readPageLinks(std::string_view page);

// Only the anchors, for a page that is the target of a fragment.
std::vector<std::string> readPageAnchors(std::string_view page);

} // namespace qb
