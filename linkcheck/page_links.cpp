/*
 * Collects the links and anchors of a page in one pass over its start tags. readPageLinks and
 * readPageAnchors each hand a LinkCollector to readStartTags, which calls startTag tag by tag, and
 * then take the result with finish, whose sorting hasAnchor relies on. Link values are decoded and
 * trimmed by linkValueOf, while anchors only have their references decoded. Lines and columns come
 * from a LineCounter that only moves forward, so links must reach it in page order.
 */
#include "linkcheck/page_links.h"

#include "linkcheck/character_references.h"
#include "linkcheck/page_tags.h"

#include <algorithm>
#include <iterator>

namespace qb {

namespace {

// The attribute that leads elsewhere of an element, by its (lowered) name; empty for none: href
// of a, area and link; src of img, frame, iframe, embed, script, source, audio and video; data
// of object. Picked by the first letter, since every start tag of a page is asked.
std::string_view linkAttributeOf(std::string_view tag) {
    if (tag.empty()) {
        return {};
    }
    switch (tag.front()) {
    case 'a':
        return tag == "a" || tag == "area" ? "href" : tag == "audio" ? "src" : "";
    case 'e':
        return tag == "embed" ? "src" : "";
    case 'f':
        return tag == "frame" ? "src" : "";
    case 'i':
        return tag == "img" || tag == "iframe" ? "src" : "";
    case 'l':
        return tag == "link" ? "href" : "";
    case 'o':
        return tag == "object" ? "data" : "";
    case 's':
        return tag == "script" || tag == "source" ? "src" : "";
    case 'v':
        return tag == "video" ? "src" : "";
    default:
        return {};
    }
}

} // namespace

std::string linkValueOf(std::string_view raw) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a blank.
    const auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto isDropped = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    // Most values hold no reference and no blank: they are taken as they are.
    if (raw.find('&') == std::string_view::npos &&
        std::none_of(raw.begin(), raw.end(), [&](char c) { return isOuter(c); })) {
        return std::string(raw);
    }
    std::string decoded;
    // Decoding comes before trimming, so blanks written as references go too: " a&#10;b " becomes
    // "ab". A space within the value stays.
    appendDecodedValue(decoded, raw);
    const auto first = std::find_if_not(decoded.begin(), decoded.end(), isOuter);
    const auto last = std::find_if_not(decoded.rbegin(), decoded.rend(), isOuter).base();
    std::string value;
    value.reserve(decoded.size());
    // In a value of blanks only, first is the end and last the beginning; std::max then makes the
    // range empty instead of reversed.
    std::copy_if(first, std::max(first, last), std::back_inserter(value),
                 [&](char c) { return !isDropped(c); });
    return value;
}

namespace {

class LinkCollector : public StartTagVisitor {
  public:
    LinkCollector(std::string_view page, bool withLinks, LinePositions positions)
        : lines_(page), withLinks_(withLinks), positions_(positions) {}

    void startTag(const RawStartTag& tag) override {
        // Without links the name stays empty, which turns off the link branch below.
        const std::string_view linkAttribute = withLinks_ ? linkAttributeOf(tag.name) : "";
        for (const RawAttribute& attribute : tag.attributes) {
            // An a element with both id and name adds two anchors; finish drops the second if they
            // are equal.
            if (attribute.is("id") || (std::string_view(tag.name) == "a" && attribute.is("name"))) {
                std::string anchor;
                appendDecodedValue(anchor, attribute.value);
                result_.anchors.push_back(std::move(anchor));
            }
            if (!linkAttribute.empty() && attribute.is(linkAttribute)) {
                FoundLink link{attribute.valueOffset, 0, 0, linkValueOf(attribute.value)};
                if (positions_ == LinePositions::counted) {
                    lines_.place(link);
                }
                result_.links.push_back(std::move(link));
            }
        }
    }

    PageLinks finish() {
        std::vector<std::string>& anchors = result_.anchors;
        std::sort(anchors.begin(), anchors.end());
        anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
        // Moves the result out, so finish is to be called once, after the last tag.
        return std::move(result_);
    }

  private:
    LineCounter lines_;
    bool withLinks_;
    LinePositions positions_;
    PageLinks result_;
};

} // namespace

// A break that is not found is stored as the page's size, so place can compare positions without a
// case for npos.
LineCounter::LineCounter(std::string_view page)
    : page_(page), nextLf_(std::min(page.find('\n'), page.size())),
      nextCr_(std::min(page.find('\r'), page.size())) {}

void LineCounter::place(FoundLink& link) {
    for (;;) {
        if (nextLf_ < scanned_) {
            nextLf_ = std::min(page_.find('\n', scanned_), page_.size());
        }
        if (nextCr_ < scanned_) {
            nextCr_ = std::min(page_.find('\r', scanned_), page_.size());
        }
        const std::size_t lineBreak = std::min(nextLf_, nextCr_);
        if (lineBreak >= link.offset) {
            break;
        }
        ++line_;
        const bool crLf = page_[lineBreak] == '\r' && lineBreak + 1 < page_.size() &&
                          page_[lineBreak + 1] == '\n';
        scanned_ = lineStart_ = lineBreak + (crLf ? 2 : 1);
    }
    scanned_ = std::max(scanned_, link.offset);
    link.line = line_;
    // An offset on the LF of a CR LF lies below lineStart_, already past the pair; column 1 avoids
    // an unsigned wrap.
    link.column = link.offset >= lineStart_ ? link.offset - lineStart_ + 1 : 1;
}

bool PageLinks::hasAnchor(std::string_view fragment) const {
    return std::binary_search(anchors.begin(), anchors.end(), fragment);
}

PageLinks readPageLinks(std::string_view page, LinePositions positions) {
    LinkCollector collector(page, true, positions);
    readStartTags(page, collector);
    return collector.finish();
}

std::vector<std::string> readPageAnchors(std::string_view page) {
    LinkCollector collector(page, false, LinePositions::later);
    readStartTags(page, collector);
    return collector.finish().anchors;
}

} // namespace qb
