#pragma once

namespace qb {

class TextReader;
class ByteWriter;
class ProgressGauge;
struct CleaningOptions;

// Rewrites the content of one style element. Reads the sheet from `in`, which stands just after
// the style start tag, keeps in every rule only the declarations of the properties whose switch
// is on, joins rules that share a kept declaration, and writes the shortened rules to `out`.
//
// Returns when the sheet has ended: after reading the "<" of "</" that ends it (the "/" and the
// rest of the end tag may still be unread; the caller discards through the next ">"), or at the
// end of the input, in which case nothing of the sheet is written.
void styleDeclarationFilter(TextReader& in, ByteWriter& out, const CleaningOptions& options,
                            ProgressGauge& gauge);

} // namespace qb
