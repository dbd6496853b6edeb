#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// An attribute of a start tag as the page writes it.
struct RawAttribute {
    std::string_view name;     // as written; compare it with is()
    std::string_view value;    // quotes taken off, character references left as they are
    std::size_t valueOffset{}; // where the value starts in the page (after its quote)

    // Whether the attribute is `lowerName`, ASCII letters of either case alike.
    bool is(std::string_view lowerName) const noexcept;
};

struct RawStartTag {
    std::string name;                     // lowered (ASCII)
    std::vector<RawAttribute> attributes; // of a name written twice, the first only
};

// Told of each start tag of a page, in order.
class StartTagVisitor {
  public:
    virtual void startTag(const RawStartTag& tag) = 0;

  protected:
    ~StartTagVisitor() = default;
};

// Reads the start tags of a page as a browser's tokenizer reads them: a "<" followed by an ASCII
// letter starts a tag ("</" and a letter an end tag), attribute by attribute, a quoted value
// running through its closing quote across any ">". Nothing inside a comment ("<!--" to "-->",
// "--!>", or at once for "<!-->" and "<!--->"), a declaration ("<!"), a "<?" instruction or a
// "</" not followed by a letter (each to its first ">"), nor the text of a script or style
// element, is a tag. A tag that the page ends inside is dropped, with all after it.
void readStartTags(std::string_view page, StartTagVisitor& visitor);

} // namespace qb
