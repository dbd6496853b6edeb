#pragma once

#include "style/rule_joining.h"
#include "style/style_sheet.h"

#include <vector>

namespace qb {

class ByteWriter;

// Writes the rules that still keep a declaration, and the kept at-rules at their places among
// them. A rule is written as its selectors, then those of the rules joined into it that it lacks
// (letter case ignored), all joined by ", " (after a piece that is a lone ",", by a space); then a
// space, the sheet's line break and "{ ", its declarations in slot order joined by "; ", then ";}"
// and the line break. An at-rule is written as read, then the line break. `kept` lists the
// declarations still kept, as joinRules returns them.
void writeStyleSheet(const StyleSheet& sheet, const std::vector<SharedDeclaration>& kept,
                     ByteWriter& out);

} // namespace qb
