#pragma once

#include "pageio/byte_writer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qb {

// Threads that finish pages' rewrites beside the thread that starts them. Each page in flight
// holds one writer of a small pool: taking a writer waits while all are busy, which bounds the
// pages (and their memory) in flight.
class RewriteLanes {
  public:
    // `lanes` threads, at least one.
    explicit RewriteLanes(std::size_t lanes);
    ~RewriteLanes();
    RewriteLanes(const RewriteLanes&) = delete;
    RewriteLanes& operator=(const RewriteLanes&) = delete;

    // A free writer, closed; waits for one while all are in flight.
    ByteWriter& takeWriter();
    // Gives back a writer taken and not handed to run().
    void giveBack(ByteWriter& writer);
    // Runs `task` on a lane; `writer` goes back to the pool once it is done. The task must not
    // throw.
    void run(ByteWriter& writer, std::function<void()> task);
    // Waits until every task handed over is done.
    void finish();

  private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<ByteWriter>> writers_;
    std::vector<ByteWriter*> free_;
    std::deque<std::pair<ByteWriter*, std::function<void()>>> queue_;
    std::size_t busy_ = 0; // tasks queued or running
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qb
