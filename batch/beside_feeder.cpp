#include "batch/beside_feeder.h"

#include <utility>

namespace qb {

BesideFeeder::BesideFeeder(PageRewrite& command, std::size_t lanes, GroupSettler& settler)
    : command_(command), settler_(settler), lanes_(lanes) {}

// The page counts as unfinished until the lanes are done with its writer.
void BesideFeeder::start(PageGroup& group) {
    PageEntry& entry = group.back();
    if (group.size() == 1) {
        turns_.openGroup();
    }
    turns_.enter(entry);
    lanes_.startPage([this, &entry](TextReader& in, ByteWriter& out) noexcept {
        entry.writer = &out;
        readAhead(entry, command_, in, out);
        afterRead(entry);
    });
}

// The group before, which the lanes have been finishing, goes to the settler once they are done
// with it, and this one is left to them.
void BesideFeeder::groupFull(PageGroup& group) {
    if (!rewriting_.empty()) {
        turns_.awaitOldestGroup();
        settler_.take(rewriting_);
    }
    // Moving the group moves no entry.
    rewriting_ = std::move(group);
    group.clear();
}

void BesideFeeder::finish() {
    lanes_.finish();
    if (!rewriting_.empty()) {
        settler_.take(rewriting_);
    }
}

void BesideFeeder::abandon() noexcept {
    lanes_.finish();
    settler_.abandon();
    discardPending(rewriting_);
}

// The parts in order whose turn has come run now; this page's rest is written here once it has
// had its turn, the others' rests go to the lanes.
void BesideFeeder::afterRead(PageEntry& entry) noexcept {
    const bool ownRest =
        turns_.takeTurns(entry, [this](PageEntry& next) noexcept { return handOver(next); });
    if (ownRest) {
        writeRestOnLane(entry);
    }
}

// After the page's part in order, with the turn queue locked: its rest goes to a lane, or, with
// nothing left to do, the page gives back its writer and is done.
bool BesideFeeder::handOver(PageEntry& entry) noexcept {
    if (entry.rest) {
        lanes_.run([this, &entry]() noexcept { writeRestOnLane(entry); });
        return false;
    }
    lanes_.giveBack(*entry.writer);
    entry.writer = nullptr;
    return true;
}

void BesideFeeder::writeRestOnLane(PageEntry& entry) noexcept {
    writeRest(entry);
    ByteWriter& out = *entry.writer;
    entry.writer = nullptr;
    lanes_.giveBack(out);
    turns_.finished(entry);
}

} // namespace qb
