#include "linkcheck/page_links.h"

#include "linkcheck/character_references.h"
#include "linkcheck/page_tags.h"

#include <algorithm>
#include <array>

namespace qb {

namespace {

struct LinkAttribute {
    std::string_view tag;
    std::string_view attribute;
};

// The attributes that lead elsewhere, by the element that holds them.
constexpr std::array<LinkAttribute, 12> kLinkAttributes{{
    {"a", "href"},
    {"area", "href"},
    {"link", "href"},
    {"img", "src"},
    {"frame", "src"},
    {"iframe", "src"},
    {"embed", "src"},
    {"script", "src"},
    {"source", "src"},
    {"audio", "src"},
    {"video", "src"},
    {"object", "data"},
}};

std::string_view linkAttributeOf(std::string_view tag) {
    for (const LinkAttribute& row : kLinkAttributes) {
        if (row.tag == tag) {
            return row.attribute;
        }
    }
    return {};
}

// The value as a URL parser takes it.
std::string urlValue(std::string_view raw) {
    std::string decoded;
    appendDecodedValue(decoded, raw);
    const auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto first = std::find_if_not(decoded.begin(), decoded.end(), isOuter);
    const auto last = std::find_if_not(decoded.rbegin(), decoded.rend(), isOuter).base();
    std::string value;
    for (auto at = first; at < last; ++at) {
        if (*at != '\t' && *at != '\n' && *at != '\r') {
            value += *at;
        }
    }
    return value;
}

// Lines and columns of offsets that come in increasing order.
class LineCounter {
  public:
    explicit LineCounter(std::string_view page) : page_(page) {}

    void advanceTo(std::size_t offset) {
        for (; scanned_ < offset; ++scanned_) {
            const char c = page_[scanned_];
            if (c == '\r' || (c == '\n' && (scanned_ == 0 || page_[scanned_ - 1] != '\r'))) {
                ++line_;
            }
            if (c == '\r' || c == '\n') {
                lineStart_ = scanned_ + 1;
            }
        }
    }
    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return scanned_ - lineStart_ + 1; }

  private:
    std::string_view page_;
    std::size_t scanned_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
};

class LinkCollector : public StartTagVisitor {
  public:
    LinkCollector(std::string_view page, bool withLinks) : lines_(page), withLinks_(withLinks) {}

    void startTag(const RawStartTag& tag) override {
        const std::string_view linkAttribute = withLinks_ ? linkAttributeOf(tag.name) : "";
        for (const RawAttribute& attribute : tag.attributes) {
            if (attribute.name == "id" || (attribute.name == "name" && tag.name == "a")) {
                std::string anchor;
                appendDecodedValue(anchor, attribute.value);
                result_.anchors.push_back(std::move(anchor));
            }
            if (!linkAttribute.empty() && attribute.name == linkAttribute) {
                lines_.advanceTo(attribute.valueOffset);
                result_.links.push_back(
                    {lines_.line(), lines_.column(), urlValue(attribute.value)});
            }
        }
    }

    PageLinks finish() {
        std::vector<std::string>& anchors = result_.anchors;
        std::sort(anchors.begin(), anchors.end());
        anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
        return std::move(result_);
    }

  private:
    LineCounter lines_;
    bool withLinks_;
    PageLinks result_;
};

} // namespace

bool PageLinks::hasAnchor(std::string_view fragment) const {
    return std::binary_search(anchors.begin(), anchors.end(), fragment);
}

PageLinks readPageLinks(std::string_view page) {
    LinkCollector collector(page, true);
    readStartTags(page, collector);
    return collector.finish();
}

std::vector<std::string> readPageAnchors(std::string_view page) {
    LinkCollector collector(page, false);
    readStartTags(page, collector);
    return collector.finish().anchors;
}

} // namespace qb
