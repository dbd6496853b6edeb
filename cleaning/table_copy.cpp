// The copy of a table kept whole: through the end tag that closes it, nested tables counted.
#include "cleaning/element_rules.h"
#include "cleaning/first_sweep.h"
#include "cleaning/selector_tables.h"
#include "cleaning/sweep_state.h"
#include "cleaning/tag_attributes.h"
#include "cleaning/tokenizer_rules.h"
#include "cleaning/unchanged_tags.h"

#include <optional>
#include <string>
#include <string_view>

namespace qb {

namespace {

constexpr std::string_view kTable = "table";
constexpr std::string_view kTableEnd = "/table";

bool isAnchorName(std::string_view name) {
    return name == "a" || name == "A";
}

// Whether the copy looks at a tag's attributes: for its class while the sweep records classes,
// for an anchor's links while links are checked.
bool looksAtAttributes(const SweepState& s, std::string_view name) {
    return s.tables != nullptr || (s.report != nullptr && isAnchorName(name));
}

// Whether a buffered tag (the bytes after its "<") may be a table's start or end tag, or a
// comment, which the copy reads itself.
bool mayNestOrHide(std::string_view tag) {
    const std::size_t first = tag.starts_with('/') ? 1 : 0;
    return tag.starts_with('!') || (tag.size() > first && (tag[first] == 't' || tag[first] == 'T'));
}

void recordFirstClass(SelectorTables& tables, std::string_view tag, std::string_view rest) {
    TagAttributes attributes(rest);
    while (const std::optional<TagAttribute> attribute = attributes.next()) {
        if (isNamedInEitherCase(attribute->name, "class")) {
            tables.recordKeptClass(tag, attribute->value);
            return;
        }
    }
}

// Copies the rest of a tag whose name (`name`, as written) is written, as it stands: what ended
// the name and everything through the ">" that ends the tag. Its class is recorded while the
// sweep records classes, and an anchor's links are listed while links are checked.
void copyTagRest(SweepState& s, std::string_view name) {
    if (s.terminator == '>' || s.terminator == kEndMark || !looksAtAttributes(s, name)) {
        s.copyRestAsItStands();
        return;
    }
    // Reading on may move the reader's buffer under the name: keep a copy.
    const std::string tag(name);
    const std::optional<std::string_view> rest = s.wholeTagRest();
    if (!rest) {
        s.copyRestAsItStands();
        return;
    }
    s.writeTerminator();
    s.out.writeBytes(*rest);
    if (s.tables != nullptr) {
        recordFirstClass(*s.tables, tag, *rest);
    }
    if (s.report != nullptr && isAnchorName(tag)) {
        reportAnchorLinks(s, *rest);
    }
    s.finishTag(*rest);
}

// Copies the markup after a "<" just read (not written) inside a table that is `depth` tables
// deep, as it stands, the name of the end tag that closes the outermost table in lower case.
// Returns how the depth changes: one more after a table's start tag, one less after its end tag.
int copyMarkup(SweepState& s, int depth) {
    s.out.writeByte('<');
    if (tagStartBefore(s.in.readable(2)) != TagStart::tag) {
        s.current = '<';
        return 0; // the "<" is text
    }
    const bool opens = s.in.comesNextAsName(kTable);
    const bool closes = !opens && s.in.comesNextAsName(kTableEnd);
    readTagName(s, false);
    if (s.tagName.starts_with('!')) {
        commentOrDeclarationRule(s);
        return 0;
    }
    if (closes && depth == 1) {
        s.out.writeChars(kTableEnd);
        s.out.writeChars(s.tagName.substr(kTableEnd.size()));
        copyTagRest(s, kTableEnd);
        return -1;
    }
    s.out.writeChars(s.tagName);
    copyTagRest(s, s.tagName);
    return opens ? 1 : (closes ? -1 : 0);
}

} // namespace

void tableRule(SweepState& s) {
    s.out.writeChars(kTable);
    copyTagRest(s, kTable);
    // Text and the tags the copy need not look at go in runs.
    const auto unchangedLength = [&s](std::string_view tag) -> std::size_t {
        if (tag.empty() || mayNestOrHide(tag)) {
            return 0;
        }
        const std::size_t nameLength = tagNameLength(tag);
        if (nameLength == std::string_view::npos ||
            (tag[nameLength] != '>' && looksAtAttributes(s, tag.substr(0, nameLength)))) {
            return 0;
        }
        return tagLength(tag, nameLength);
    };
    for (int depth = 1; depth > 0;) {
        if (copyUntilRuleTag(s.in, s.out, unchangedLength) != '<') {
            s.current = kEndMark;
            break;
        }
        depth += copyMarkup(s, depth);
    }
    s.handled = true;
}

} // namespace qb
