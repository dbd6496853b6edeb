#include "batch/split_feeder.h"

namespace qb {

SplitFeeder::SplitFeeder(PageRewrite& command, std::size_t lanes, GroupSettler& settler)
    : command_(command), settler_(settler), lanes_(lanes) {}

// A failure of the page's is its own. Once its part in order has run, its rest goes to a lane,
// or, with nothing left to do, the page gives back its writer.
void SplitFeeder::start(PageGroup& group) {
    PageEntry& entry = group.back();
    ByteWriter& out = lanes_.takeWriter();
    entry.writer = &out;
    readAhead(entry, command_, in_, out);
    takeTurn(entry);
    if (entry.rest) {
        lanes_.run([this, &entry]() noexcept { writeRestOnLane(entry); });
        return;
    }
    lanes_.giveBack(out);
    entry.writer = nullptr;
}

void SplitFeeder::groupFull(PageGroup& group) {
    lanes_.finish();
    settler_.take(group);
}

void SplitFeeder::abandon() noexcept {
    lanes_.finish();
    settler_.abandon();
}

void SplitFeeder::writeRestOnLane(PageEntry& entry) noexcept {
    writeRest(entry);
    ByteWriter& out = *entry.writer;
    entry.writer = nullptr;
    lanes_.giveBack(out);
}

} // namespace qb
