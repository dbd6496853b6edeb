#include "cleaning/element_rules.h"
#include "cleaning/scanned_copy.h"
#include "cleaning/sweep_state.h"
#include "cleaning/tokenizer_rules.h"
#include "style/letter_case.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string_view>

namespace qb {

namespace {

// An element whose content passes through untouched: its start text, and the end marker
// (searched for in both cases, written in lower case) that ends it.
struct CopiedElement {
    std::string_view start;     // written, followed by the terminator
    std::string_view endMarker; // lower case; its length is the token window
};

std::string upperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return upper;
}

// Copies the element's content up to its end marker (the same as reading tokens of the marker's
// length that start at its first character, writing back every token that is not the marker).
// Everything between the start tag and the marker, tags included, reaches the output unchanged;
// the "<" before the marker is written as text before the marker's first character.
void copyElement(SweepState& s, const CopiedElement& element) {
    s.handled = true;
    s.out.writeChars(element.start);
    s.writeTerminator();
    if (s.terminator == kEndMark) {
        return;
    }
    if (s.in.copyUntilMarker(s.out, element.endMarker, upperCase(element.endMarker))) {
        s.out.writeChars(element.endMarker);
    }
}

} // namespace

void conditionalCommentRule(SweepState& s) {
    copyElement(s, {"!--[if", "![endif]-->"});
}
void scriptRule(SweepState& s) {
    copyElement(s, {"script", "/script>"});
}
void noscriptRule(SweepState& s) {
    copyElement(s, {"noscript", "/noscript>"});
}
void inlineGraphicsRule(SweepState& s) {
    if (s.tagName == "svg" || s.tagName == "SVG") {
        copyElement(s, {"svg", "/svg>"});
    } else {
        copyElement(s, {"math", "/math>"});
    }
}

void rawTextRule(SweepState& s) {
    std::string name(s.tagName);
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    copyElement(s, {name, "/" + name + ">"});
}

void commentOrDeclarationRule(SweepState& s) {
    s.handled = true;
    if (!s.tagName.starts_with("!--")) {
        s.copyTagUnchanged();
        return;
    }
    // A comment runs through its "-->" (or "--!>", or is "<!-->" or "<!--->"), whatever it holds:
    // a ">" inside it ends nothing. Its name holds no ">", so only what ended the name can end it
    // this early.
    CommentEnd end;
    const std::string_view opened = s.tagName.substr(3);
    [[maybe_unused]] const std::size_t inName = end.find(opened);
    assert(inName == std::string_view::npos);
    s.out.writeChars(s.tagName);
    if (s.terminator == kEndMark) {
        s.current = kEndMark;
        return;
    }
    s.out.writeByte(s.terminator);
    if (end.find(std::string_view(&s.terminator, 1)) != std::string_view::npos) {
        s.current = '>';
        return;
    }
    s.current = passThrough(s.in, &s.out, end) ? '>' : kEndMark;
}

namespace {

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool isLetter(char c, char lower) {
    return c == lower || c == lower - 'a' + 'A';
}

// Whether an instruction's name (starting with "?") and what ended it open a PHP block:
// "<?php" in any letter case, "<?=", or "<?" followed by a blank (or by the end of the page).
bool opensPhpBlock(std::string_view name, char terminator) {
    const char afterMark = name.size() > 1 ? name[1] : terminator;
    if (afterMark == '=' || isBlank(afterMark)) {
        return true;
    }
    return name.size() >= 4 && isLetter(name[1], 'p') && isLetter(name[2], 'h') &&
           isLetter(name[3], 'p');
}

} // namespace

void instructionRule(SweepState& s) {
    s.handled = true;
    if (!opensPhpBlock(s.tagName, s.terminator)) {
        s.copyTagUnchanged();
        return;
    }
    // PHP code may hold ">" anywhere ("$a->b", "if ($a > 1)"): only "?>" ends the block. A name
    // holds no ">", so the block can only have ended already with the terminator, as in "<?php?>".
    const bool ended = s.terminator == '>' && s.tagName.size() > 1 && s.tagName.back() == '?';
    s.out.writeChars(s.tagName);
    s.writeTerminator();
    if (ended || s.terminator == kEndMark) {
        return;
    }
    if (s.in.copyUntilMarker(s.out, "?>", "?>")) {
        s.out.writeChars("?>");
    }
}

void lowerCaseTagRule(SweepState& s) {
    s.handled = true;
    std::string name(s.nameAsRead());
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    s.out.writeChars(name);
    if (s.terminator == '>') {
        s.out.writeByte('>');
        return;
    }
    if (s.terminator == kEndMark) {
        return;
    }
    // A CR that ended the name becomes a space; the LF after it is copied with the attributes.
    s.out.writeByte(' ');
    s.copyThroughTagEnd();
}

} // namespace qb
