#pragma once

#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qb {

// Threads that rewrite pages beside the thread that hands them over. Each page in flight holds
// one writer of a small pool from when a lane starts it until it gives the writer back: a page
// waits for a free writer before a lane starts it, which bounds the pages (and their memory) in
// flight. Each lane reads pages with a reader of its own. Lanes take their work from the queues
// themselves, so a page handed over waits for no other thread to be scheduled.
class RewriteLanes {
  public:
    // `lanes` threads, at least one.
    explicit RewriteLanes(std::size_t lanes);
    ~RewriteLanes();
    RewriteLanes(const RewriteLanes&) = delete;
    RewriteLanes& operator=(const RewriteLanes&) = delete;

    // A free writer, closed, for a page started on the calling thread; waits for one while all
    // are in flight.
    ByteWriter& takeWriter();
    // Gives back a writer taken, once its page is done with it.
    void giveBack(ByteWriter& writer);
    // Starts a page on a lane once a writer is free, with the lane's reader and that writer,
    // which the page gives back when it is done. The task must not throw.
    using PageTask = std::function<void(TextReader& reader, ByteWriter& writer)>;
    void startPage(PageTask task);
    // Runs `task` on a lane before any page not yet started: the rest of a page already in
    // flight. The task must not throw.
    using Task = std::function<void()>;
    void run(Task task);
    // Waits until every task handed over is done.
    void finish();

  private:
    void serve();

    std::mutex mutex_;
    // Lanes wait for work they can do; the handing thread for a writer, or for the lanes' end.
    std::condition_variable workReady_;
    std::condition_variable writerFree_;
    std::condition_variable allDone_;
    std::vector<std::unique_ptr<ByteWriter>> writers_;
    std::vector<ByteWriter*> free_;
    std::deque<PageTask> pages_;
    std::deque<Task> tasks_;
    std::size_t busy_ = 0; // tasks queued or running
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qb
