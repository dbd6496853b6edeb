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

// Where a comment whose "<!--" ends just before `from` ends: past its "-->" (or "--!>"), or at
// once for the abrupt "<!-->" and "<!--->"; the end of the page when it is never closed.
inline std::size_t commentEnd(std::string_view page, std::size_t from) {
    const std::string_view rest = page.substr(from);
    if (rest.starts_with(">")) {
        return from + 1;
    }
    if (rest.starts_with("->")) {
        return from + 2;
    }
    const std::size_t close = page.find("--", from);
    for (std::size_t at = close; at != std::string_view::npos; at = page.find("--", at + 1)) {
        const std::string_view after = page.substr(at + 2);
        if (after.starts_with(">")) {
            return at + 3;
        }
        if (after.starts_with("!>")) {
            return at + 4;
        }
    }
    return page.size();
}

// Where a start or end tag whose name begins at `i` ends, read as a browser's tokenizer reads it:
// past its ">", attribute by attribute, a quoted value running through its closing quote across
// any ">". A tag that the page ends inside (an unclosed quote, say) is dropped by a browser with
// everything after it: then the end of the page.
inline std::size_t tagEnd(std::string_view page, std::size_t i) {
    const std::size_t n = page.size();
    while (i < n && !isBlank(page[i]) && page[i] != '/' && page[i] != '>') {
        ++i;
    }
    for (;;) {
        // Before an attribute's name: blanks and "/" are skipped.
        while (i < n && (isBlank(page[i]) || page[i] == '/')) {
            ++i;
        }
        if (i >= n) {
            return n;
        }
        if (page[i] == '>') {
            return i + 1;
        }
        // The name: its first character may be anything, "=" and quotes included.
        ++i;
        while (i < n && !isBlank(page[i]) && page[i] != '/' && page[i] != '>' && page[i] != '=') {
            ++i;
        }
        while (i < n && isBlank(page[i])) {
            ++i;
        }
        if (i >= n) {
            return n;
        }
        if (page[i] != '=') {
            continue; // "/", ">" or the next attribute's name
        }
        ++i;
        while (i < n && isBlank(page[i])) {
            ++i;
        }
        if (i >= n) {
            return n;
        }
        if (page[i] == '"' || page[i] == '\'') {
            const std::size_t close = page.find(page[i], i + 1);
            if (close == std::string_view::npos) {
                return n;
            }
            i = close + 1;
            continue;
        }
        while (i < n && !isBlank(page[i]) && page[i] != '>') {
            ++i;
        }
    }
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

// Whether the end or start tag of `name` ("</script", "<script") stands at `at`: the name
// followed by a blank, "/" or ">".
inline bool namedTagAt(std::string_view page, std::size_t at, std::string_view tag) {
    const std::size_t after = at + tag.size();
    return findFolded(page.substr(0, after), tag, at) == at && after < page.size() &&
           (isBlank(page[after]) || page[after] == '/' || page[after] == '>');
}

// Where the text of a script or style element that starts at `from` ends: past its end tag; the
// end of the page when none comes. In a script, as in a browser, an end tag inside "<!--" that
// follows a "<script" start tag there belongs to the script's text.
inline std::size_t rawTextEnd(std::string_view page, std::size_t from, const std::string& name) {
    const std::string endTag = "</" + name;
    const std::string startTag = "<" + name;
    enum class State { text, escaped, doubleEscaped } state = State::text;
    for (std::size_t i = from; i < page.size(); ++i) {
        const std::string_view rest = page.substr(i);
        if (name == "script" && state == State::text && rest.starts_with("<!--")) {
            state = State::escaped;
            i += 3;
        } else if (state != State::text && rest.starts_with("-->")) {
            state = State::text;
            i += 2;
        } else if (state == State::escaped && namedTagAt(page, i, startTag)) {
            state = State::doubleEscaped;
        } else if (namedTagAt(page, i, endTag)) {
            if (state != State::doubleEscaped) {
                return tagEnd(page, i + 2);
            }
            state = State::escaped;
        }
    }
    return page.size();
}

// Where the markup that starts with the "<" at `at` ends, or `at` itself when that "<" is text.
// Comments, declarations, "<?" instructions and "</" not followed by a letter end at their first
// ">" ("</>" is dropped); tags are read as tagEnd reads them.
inline std::size_t markupEnd(std::string_view page, std::size_t at) {
    const std::string_view rest = page.substr(at);
    if (rest.starts_with("<!--")) {
        return commentEnd(page, at + 4);
    }
    if (rest.size() < 2) {
        return at;
    }
    const bool startTag = isAsciiLetter(rest[1]);
    const bool endTag = rest.size() > 2 && rest[1] == '/' && isAsciiLetter(rest[2]);
    if (!startTag && !endTag) {
        const bool bogusComment =
            rest[1] == '!' || rest[1] == '?' || (rest[1] == '/' && rest.size() > 2);
        return bogusComment ? pastMarker(page, ">", at) : at;
    }
    const std::size_t end = tagEnd(page, at + (endTag ? 2 : 1));
    const std::string name = tagNameAt(page, at);
    if (startTag && end < page.size() && (name == "script" || name == "style")) {
        return rawTextEnd(page, end, name);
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
