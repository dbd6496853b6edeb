/*
 * Decides which attributes a cut-down tag loses and writes the ones that stay. Names are looked up
 * in one table, some rows of which count only when the caller says the tag is the body. A style
 * attribute is not simply dropped: its declarations that hide the element survive, so that content
 * the page hid does not become visible. The test for a hiding attribute and the writing of a kept
 * one both rely on the same declaration filter.
 */
#include "cleaning/presentation_attributes.h"

#include "cleaning/tokenizer_rules.h"
#include "pageio/byte_writer.h"
#include "style/letter_case.h"

#include <algorithm>
#include <array>
#include <string>

namespace qb {

namespace {

// Names must be in lower case, because the upper-case form is derived from them when matching. A
// row with true matches only with onBody set: "link" is dropped from a body tag but kept on
// others.
constexpr std::array kTable{
    PresentationAttribute{"style", false},
    PresentationAttribute{"class", false},
    PresentationAttribute{"align", false},
    PresentationAttribute{"valign", false},
    PresentationAttribute{"width", false},
    PresentationAttribute{"height", false},
    PresentationAttribute{"bgcolor", false},
    PresentationAttribute{"background", false},
    PresentationAttribute{"color", false},
    PresentationAttribute{"face", false},
    PresentationAttribute{"size", false},
    PresentationAttribute{"border", false},
    PresentationAttribute{"cellpadding", false},
    PresentationAttribute{"cellspacing", false},
    PresentationAttribute{"hspace", false},
    PresentationAttribute{"vspace", false},
    PresentationAttribute{"nowrap", false},
    PresentationAttribute{"clear", false},
    PresentationAttribute{"frame", false},
    PresentationAttribute{"rules", false},
    PresentationAttribute{"char", false},
    PresentationAttribute{"charoff", false},
    PresentationAttribute{"bordercolor", false},
    PresentationAttribute{"bordercolorlight", false},
    PresentationAttribute{"bordercolordark", false},
    PresentationAttribute{"leftmargin", false},
    PresentationAttribute{"rightmargin", false},
    PresentationAttribute{"topmargin", false},
    PresentationAttribute{"bottommargin", false},
    PresentationAttribute{"marginwidth", false},
    PresentationAttribute{"marginheight", false},
    PresentationAttribute{"text", true},
    PresentationAttribute{"link", true},
    PresentationAttribute{"vlink", true},
    PresentationAttribute{"alink", true},
};

// A declaration that hides its element: the property and its value, in lower case.
struct HidingDeclaration {
    std::string_view property;
    std::string_view value;
};
constexpr std::array kHiding{
    HidingDeclaration{"display", "none"},
    HidingDeclaration{"visibility", "hidden"},
    HidingDeclaration{"mso-hide", "all"},
};

// Returns a view into the same characters, so it lives only as long as they do; text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isTokenizerBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isTokenizerBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether one declaration ("display: none !important") hides its element.
bool hides(std::string_view declaration) {
    // The first colon separates property from value. A piece without one, such as the empty piece
    // between two semicolons, hides nothing.
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view property = trimmed(declaration.substr(0, colon));
    std::string_view value = trimmed(declaration.substr(colon + 1));
    // Cuts a priority off before comparing: "none !important" becomes "none " and, trimmed again,
    // "none".
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) {
        value = trimmed(value.substr(0, bang));
    }
    for (const HidingDeclaration& hiding : kHiding) {
        if (equalFolded(property, hiding.property) && equalFolded(value, hiding.value)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const PresentationAttribute> presentationAttributes() {
    return kTable;
}

bool isPresentation(std::string_view name, bool onBody) {
    for (const PresentationAttribute& entry : kTable) {
        // Comparing sizes first rules out most rows before any character is looked at.
        if (entry.name.size() == name.size() && (onBody || !entry.onBodyOnly) &&
            isNamedInEitherCase(name, entry.name)) {
            return true;
        }
    }
    return false;
}

// Keeps the hiding declarations in page order, joined by ";" without blanks around them:
// "color:red; display:none ; visibility:hidden" gives "display:none;visibility:hidden". An empty
// result means that nothing in the style hides.
std::string hidingDeclarations(std::string_view style) {
    std::string kept;
    while (!style.empty()) {
        // Without another ";" find gives npos, and the minimum turns it into the size, so the last
        // declaration runs to the end.
        const std::size_t end = std::min(style.find(';'), style.size());
        const std::string_view declaration = trimmed(style.substr(0, end));
        if (hides(declaration)) {
            if (!kept.empty()) {
                kept.push_back(';');
            }
            kept.append(declaration);
        }
        // Skips the ";" as well. After the last declaration end + 1 would exceed the size, which
        // remove_prefix does not allow, hence the cap.
        style.remove_prefix(std::min(end + 1, style.size()));
    }
    return kept;
}

bool hidesElement(const TagAttribute& attribute) {
    // The attribute's presence is enough; its value is not looked at.
    if (isNamedInEitherCase(attribute.name, "hidden")) {
        return true;
    }
    return isNamedInEitherCase(attribute.name, "style") &&
           !hidingDeclarations(unquoted(attribute.value).text).empty();
}

void writeAttribute(ByteWriter& out, const TagAttribute& attribute) {
    out.writeByte(' ');
    out.writeBytes(attribute.name);
    out.writeBytes(attribute.rest);
}

// A class is dropped here like any other table entry, so a rule that keeps one has to write it
// itself. An attribute outside the table, "hidden" among them, goes out with its name and value as
// the page wrote them.
void writeKept(ByteWriter& out, const TagAttribute& attribute, bool onBody) {
    if (!isPresentation(attribute.name, onBody)) {
        writeAttribute(out, attribute);
        return;
    }
    if (!isNamedInEitherCase(attribute.name, "style")) {
        return;
    }
    const UnquotedValue style = unquoted(attribute.value);
    const std::string hiding = hidingDeclarations(style.text);
    if (hiding.empty()) {
        return;
    }
    out.writeChars(" style=");
    // The value gets back the quote it had, or none if it had none: style='color:red;
    // display:none' comes out as style='display:none'.
    if (style.quote != 0) {
        out.writeByte(style.quote);
    }
    out.writeChars(hiding);
    if (style.quote != 0) {
        out.writeByte(style.quote);
    }
}

} // namespace qb
