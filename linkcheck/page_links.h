#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// A link value found in a page.
struct FoundLink {
    std::size_t offset = 0; // where its value starts in the page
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

// Whether the links read get their lines and columns at once, or later from a LineCounter (for
// the few that need them: a check tells only where its broken links are).
enum class LinePositions { counted, later };

// Reads the links and anchors of a page's text (see readStartTags).
PageLinks readPageLinks(std::string_view page, LinePositions positions = LinePositions::counted);

// Gives links of a page their lines and columns, the links taken in page order.
class LineCounter {
  public:
    explicit LineCounter(std::string_view page);
    void place(FoundLink& link);

  private:
    std::string_view page_;
    std::size_t scanned_ = 0;
    std::size_t nextLf_; // the first LF at or after scanned_ (when not below it)
    std::size_t nextCr_; // the same for CR
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
};

// Only the anchors, for a page that is the target of a fragment.
std::vector<std::string> readPageAnchors(std::string_view page);

} // namespace qb
