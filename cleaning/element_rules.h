#pragma once

#include <string_view>

namespace qb {

struct SweepState;

// Element rules of the first sweep. Each is called with the tag key and terminator read, consumes
// the rest of its tag (or element), writes what it keeps, and sets `handled`. The second sweep
// calls the rules that copy a conditional comment, a script, a noscript element, a table (while
// tables are kept whole) or an instruction whole, so that what the first sweep protected stays
// protected.

// "span>" / "SPAN>": the name stopped right after "span"; nothing, not even "<", is written yet.
void spanStartRule(SweepState& s);
// "/span>" / "/SPAN>" while span tags are removed: the tag is dropped.
void spanEndRule(SweepState& s);

// "!--[if>" / "!--[IF>": the conditional comment is copied untouched through "![endif]-->".
void conditionalCommentRule(SweepState& s);
// "script>" and "noscript>" (either case): the element is copied untouched through its end tag.
void scriptRule(SweepState& s);
void noscriptRule(SweepState& s);
// "table>" (either case), while tables are kept whole, in both sweeps: the table is copied
// untouched through the end tag that closes it, the tables nested in it counted (start and end
// tags named "table" in any letter case; comments inside are read whole, so a table tag in one
// counts not). Only its start and end tags' names come out in lower case. While the sweep records
// classes, the classes of its tags are recorded as kept (SelectorTables::recordKeptClass); while
// links are checked, its anchors' links are listed as the anchor rule lists them.
void tableRule(SweepState& s);
// "svg>" and "math>" (either case): inline graphics and formulas are copied untouched through
// their end tag. Their attributes are geometry and notation (viewBox, d, points), not style
// overrides.
void inlineGraphicsRule(SweepState& s);
// "textarea>", "title>" and "xmp>" (either case): their text is shown as it stands, tags and all
// (a text area's is the value its form sends), so it is copied untouched through their end tag.
void rawTextRule(SweepState& s);
// Any other key starting with "!": a comment, copied whole through the end a browser finds for
// it ("-->", "--!>"), or a declaration, copied through its first ">".
void commentOrDeclarationRule(SweepState& s);
// A key starting with "?": an instruction, copied whole. A PHP block ("<?php" in any letter
// case, "<?=", or "<?" and a blank) runs through the next "?>", or to the end of the page when
// none follows; any other instruction ("<?xml ...?>", Word's "<?xml:namespace ... />") runs
// through its next ">".
void instructionRule(SweepState& s);
// "html>", "meta>", "link>" (either case): the name comes out in lower case, attributes stay.
void lowerCaseTagRule(SweepState& s);

// "style>" / "STYLE>": the start tag is kept, the sheet is rewritten by the style declaration
// filter, and the element ends with "</style>".
void styleElementRule(SweepState& s);

// "img>" / "IMG>": the tag loses its presentation attributes (presentation_attributes.h); its
// first source attribute comes out as " src" and what followed it.
void imageRule(SweepState& s);
// "a>" / "A>": the tag loses its presentation attributes; its first href or name comes out as
// " href" or " name" and what followed it. While links are checked, every href and name value in
// double quotes is probed and listed in the link report.
void anchorRule(SweepState& s);

// Lists the links of an anchor in the report as the anchor rule does, for an anchor copied as it
// stands: `tagRest` is the rest of its tag (SweepState::wholeTagRest). Only while links are
// checked.
void reportAnchorLinks(SweepState& s, std::string_view tagRest);

// Tags no element rule takes, while style overrides are removed: the tag loses its presentation
// attributes but its first class, which is recorded. Called after the name has been written,
// when the terminator is neither ">" nor the end mark.
void classRule(SweepState& s);

} // namespace qb
