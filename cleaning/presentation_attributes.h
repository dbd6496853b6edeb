#pragma once

#include "cleaning/tag_attributes.h"

#include <span>
#include <string_view>

namespace qb {

class ByteWriter;

// An attribute that says how an element looks: what the page's style sheet should say, and what
// the rules that cut tags down (anchors, images, the class rule and paragraphs) remove. Every
// other attribute (links, anchors, forms, handlers, sandbox, title, lang, accessibility, data)
// stays.
struct PresentationAttribute {
    std::string_view name; // lower case
    bool onBodyOnly;       // presentation on body alone ("text", "link", ...)
};

// The one table of the attributes the rules remove.
std::span<const PresentationAttribute> presentationAttributes();

// Whether the rules remove an attribute so named (in lower or upper case) from a tag; `onBody`
// says the tag is body.
bool isPresentation(std::string_view name, bool onBody);

// Whether an attribute hides its element: "hidden", or a style that does (hidingDeclarations).
bool hidesElement(const TagAttribute& attribute);

// The declarations of a style value (without its quotes) that hide the element: display:none,
// visibility:hidden and Word's mso-hide:all, each as the page wrote it, joined by ";"; empty
// when none does.
std::string hidingDeclarations(std::string_view style);

// Writes what a rule that cuts tags down keeps of an attribute: a space and the attribute as the
// page wrote it; nothing for presentation, except that a style that hides its element keeps its
// hiding declarations.
void writeKept(ByteWriter& out, const TagAttribute& attribute, bool onBody);

// Writes a space and the attribute as the page wrote it.
void writeAttribute(ByteWriter& out, const TagAttribute& attribute);

} // namespace qb
