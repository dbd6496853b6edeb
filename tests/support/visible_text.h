// The text a reader of a page sees, taken from its bytes as a browser would split them: tags,
// comments (conditional comments included) and the contents of script and style elements are
// left out; nothing is decoded. Used to check that cleaning a page keeps its words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb::test {

namespace visible_text_detail {

inline char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Where `needle` (lower case) first occurs in `text` from `from` on, ignoring ASCII case.
inline std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < needle.size() && lowered(text[at + i]) == needle[i]) {
            ++i;
        }
        if (i == needle.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

// The position just after the first `marker` at or after `from`, or the end of the text.
inline std::size_t pastMarker(std::string_view text, std::string_view marker, std::size_t from) {
    const std::size_t at = findFolded(text, marker, from);
    return at == std::string_view::npos ? text.size() : at + marker.size();
}

// Where a start or end tag that begins at `at` ends: past its ">", a quoted attribute value
// hiding any ">" inside it as a browser reads it. A quote that is never closed hides nothing.
inline std::size_t tagEnd(std::string_view page, std::size_t at) {
    std::size_t i = at + 1;
    while (i < page.size() && page[i] != '>') {
        if (page[i] == '=') {
            ++i;
            while (i < page.size() && isBlank(page[i])) {
                ++i;
            }
            if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
                const std::size_t close = page.find(page[i], i + 1);
                if (close == std::string_view::npos) {
                    return pastMarker(page, ">", at);
                }
                i = close;
            }
        }
        ++i;
    }
    return i < page.size() ? i + 1 : page.size();
}

// The name of the tag whose "<" is at `at`, lowered ("/p" for an end tag).
inline std::string tagNameAt(std::string_view page, std::size_t at) {
    std::string name;
    for (std::size_t i = at + 1; i < page.size(); ++i) {
        const char c = page[i];
        if (isBlank(c) || c == '>' || (c == '/' && !name.empty())) {
            break;
        }
        name.push_back(lowered(c));
    }
    return name;
}

// Where the markup that starts with the "<" at `at` ends, or `at` itself when that "<" is text.
inline std::size_t markupEnd(std::string_view page, std::size_t at) {
    const std::string_view rest = page.substr(at);
    if (rest.starts_with("<!--")) {
        return pastMarker(page, "-->", at + 4);
    }
    const bool declaration = rest.size() > 1 && (rest[1] == '!' || rest[1] == '?');
    const bool endTag = rest.size() > 2 && rest[1] == '/' && isAsciiLetter(rest[2]);
    if (!declaration && !endTag && !(rest.size() > 1 && isAsciiLetter(rest[1]))) {
        return at;
    }
    const std::size_t end = declaration ? pastMarker(page, ">", at) : tagEnd(page, at);
    const std::string name = tagNameAt(page, at);
    if (name == "script" || name == "style") {
        return pastMarker(page, ">", pastMarker(page, "</" + name, end));
    }
    return end;
}

} // namespace visible_text_detail

// The page's visible words, each a run of bytes between blanks, joined by single spaces. Markup
// between two pieces of text does not separate them ("Hel<b>lo" gives "Hello").
inline std::string visibleText(std::string_view page) {
    using namespace visible_text_detail;
    std::string text;
    bool blankPending = false;
    std::size_t i = 0;
    while (i < page.size()) {
        if (page[i] == '<') {
            const std::size_t end = markupEnd(page, i);
            if (end != i) {
                i = end;
                continue;
            }
        }
        if (isBlank(page[i])) {
            blankPending = !text.empty();
        } else {
            if (blankPending) {
                text.push_back(' ');
                blankPending = false;
            }
            text.push_back(page[i]);
        }
        ++i;
    }
    return text;
}

// Where two texts first differ, with a little of each around it; empty when they are equal.
inline std::string firstDifference(std::string_view a, std::string_view b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    if (at == a.size() && at == b.size()) {
        return {};
    }
    const std::size_t from = at < 60 ? 0 : at - 60;
    return "at byte " + std::to_string(at) + ":\n  before: " + std::string(a.substr(from, 160)) +
           "\n  after:  " + std::string(b.substr(from, 160));
}

} // namespace qb::test
