/*
 * Copies a sheet's remainder, testing at each "<" for the end tag.
 */
#include "style/sheet_end.h"

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

namespace qb {

bool copyToSheetEnd(TextReader& in, ByteWriter& out) {
    if (in.atEnd()) {
        return false;
    }
    while (!in.comesNextAsName("/style")) {
        // This "<", already read, proved to be sheet text.
        out.writeByte('<');
        if (in.copyUntil(out, '<') == kEndMark) {
            return false;
        }
    }
    return true;
}

} // namespace qb
