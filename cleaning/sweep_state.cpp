/*
 * Takes the reader past the rest of a tag, streaming it to the output or dropping it, or buffers
 * it whole so that a rule can look at it before any of it is consumed. After wholeTagRest gives a
 * rest, finishTag does the consuming.
 */
#include "cleaning/sweep_state.h"

#include "cleaning/scanned_copy.h"
#include "cleaning/tokenizer_rules.h"

#include <algorithm>

namespace qb {

void SweepState::copyThroughTagEnd() {
    TagEnd end;
    current = passThrough(in, &out, end) ? '>' : kEndMark;
}

void SweepState::skipThroughTagEnd() {
    TagEnd end;
    current = passThrough(in, nullptr, end) ? '>' : kEndMark;
}

std::optional<std::string_view> SweepState::wholeTagRest() {
    TagEnd end;
    std::size_t looked = 0; // buffered bytes already given to the scanner
    for (;;) {
        std::string_view ahead = in.buffered();
        // The scanner carries its state from round to round, so it is fed the new bytes alone, and
        // the index it returns counts from `looked`.
        if (const std::size_t at = end.find(ahead.substr(looked)); at != std::string_view::npos) {
            return ahead.substr(0, looked + at + 1);
        }
        looked = ahead.size();
        if (looked >= kLongestReducedTag) {
            return std::nullopt;
        }
        // Asks for a doubling amount: 1000 bytes looked at ask for 5096, 10000 for 20000.
        ahead = in.readable(std::max<std::size_t>(2 * looked, looked + 4096));
        if (ahead.size() == looked) {
            return std::nullopt; // the page ends inside the tag
        }
    }
}

void SweepState::finishTag(std::string_view rest) {
    in.consume(rest.size());
    current = '>';
}

void SweepState::copyRestAsItStands() {
    writeTerminator();
    if (terminator == '>') {
        current = '>';
    } else if (terminator == kEndMark) {
        current = kEndMark;
    } else {
        copyThroughTagEnd();
    }
}

void SweepState::writeTerminator() {
    if (terminator != kEndMark) {
        out.writeByte(terminator);
    }
}

void SweepState::copyTagUnchanged() {
    out.writeChars(nameAsRead());
    copyRestAsItStands();
}

} // namespace qb
