#pragma once

#include "style/rule_joining.h"
#include "style/style_sheet.h"

#include <vector>

namespace qb {

class ByteWriter;

// Writes the rules that still keep a declaration, and the kept at-rules at their places among
// them. A rule is written as its selectors, then those of the rules joined into it that it lacks
// (letter case ignored), all joined by ", "; then " \r\n{ ", its declarations in slot order
// joined by "; ", then ";}\r\n". An at-rule is written as read, then CR LF. `kept` lists the
// declarations still kept, as joinRules returns them.
void writeStyleSheet(const StyleSheet& sheet, const std::vector<SharedDeclaration>& kept,
                     ByteWriter& out);

} // namespace qb
