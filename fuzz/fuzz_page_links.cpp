// The link check's reading of a page: its start tags, links and anchors.
//
// Input: the page's text.
//
// Invariants: every link has a line and column inside the page, and the links come in page
// order; a link value holds no tab or line break and no blank or control byte at either end;
// the anchors are sorted and each once, and the anchors alone read the same; a link value has the
// same parts when sorted again; and the time per byte stays bounded.
#include "fuzz_support.h"
#include "linkcheck/link_value.h"
#include "linkcheck/page_links.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace qb;
using namespace qb::fuzz;

std::size_t lineCount(std::string_view page) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\r' || (page[i] == '\n' && (i == 0 || page[i - 1] != '\r'))) {
            ++lines;
        }
    }
    return lines;
}

void checkLink(const FoundLink& link, std::size_t lines, std::size_t size) {
    require(link.line >= 1 && link.line <= lines, "a link's line is outside the page");
    require(link.column >= 1 && link.column <= size + 1, "a link's column is outside the page");
    const std::string& value = link.value;
    require(value.find_first_of("\t\n\r") == std::string::npos,
            "a link value holds a tab or a line break");
    require(value.empty() || (static_cast<unsigned char>(value.front()) > 0x20 &&
                              static_cast<unsigned char>(value.back()) > 0x20),
            "a link value starts or ends with a blank");
    const LinkParts parts = classifyLink(value);
    const LinkParts again = classifyLink(value);
    require(parts.kind == again.kind && parts.path == again.path &&
                parts.fragment == again.fragment,
            "a link value sorts differently twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const PageLinks links = readPageLinks(page);
    const std::size_t lines = lineCount(page);
    for (std::size_t i = 0; i < links.links.size(); ++i) {
        checkLink(links.links[i], lines, size);
        if (i > 0) {
            const FoundLink& before = links.links[i - 1];
            require(std::tie(before.line, before.column) <
                        std::tie(links.links[i].line, links.links[i].column),
                    "the links are out of page order");
        }
    }
    require(std::is_sorted(links.anchors.begin(), links.anchors.end()) &&
                std::adjacent_find(links.anchors.begin(), links.anchors.end()) ==
                    links.anchors.end(),
            "the anchors are not sorted or not each once");
    require(readPageAnchors(page) == links.anchors, "the anchors read alone differ");
    if (scaleCheckDue(page)) {
        checkLinearTime(page, [](std::string_view body) { (void)readPageLinks(body); });
    }
    return 0;
}
