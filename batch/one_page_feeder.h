#pragma once

#include "batch/group_settler.h"
#include "batch/page_feeder.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

namespace qb {

// One page at a time on the run's thread: each page is read and rewritten whole into its
// temporary file before the next one is. The desktop's way, and the command line's with one job
// or a command that can use no lanes.
class OnePageFeeder final : public PageFeeder {
  public:
    OnePageFeeder(PageRewrite& command, const BatchSetup& setup, GroupSettler& settler);

    // While stopping at the first failure, a page that fails ends the run with its error (the
    // pages before it are in place and told); otherwise the failure is the page's.
    void start(PageGroup& group) override;
    void groupFull(PageGroup& group) override { settler_.take(group); }
    void finish() override {}
    void abandon() noexcept override { settler_.abandon(); }
    std::size_t groupsOpen() const noexcept override { return 2; }

  private:
    PageRewrite& command_;
    GroupSettler& settler_;
    const bool stopsAtFirstFailure_;
    TextReader in_;
    ByteWriter out_;
};

} // namespace qb
