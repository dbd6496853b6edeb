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
#include <type_traits>
#include <utility>
#include <vector>

namespace qb {

// Threads that rewrite pages beside the thread that hands them over. Each page in flight holds
// one writer of a small pool from when a lane starts it until it gives the writer back: a page
// waits for a free writer before a lane starts it, which bounds the pages (and their memory) in
// flight. Each lane reads pages with a reader of its own. Lanes take their work from the queues
// themselves, so a page handed over waits for no other thread to be scheduled.
//
// A task must not throw, since nothing on a lane could take its exception: the tasks are
// callables declared noexcept, and one that is not does not compile. Each keeps its failure
// where it belongs (a page's outcome).
class RewriteLanes {
  public:
    // `lanes` threads, at least one.
    explicit RewriteLanes(std::size_t lanes);
    // Waits until every task handed over is done (finish), then ends the lanes: whatever the
    // tasks touch may go once the lanes have.
    ~RewriteLanes();
    RewriteLanes(const RewriteLanes&) = delete;
    RewriteLanes& operator=(const RewriteLanes&) = delete;

    // A free writer, closed, for a page started on the calling thread; waits for one while all
    // are in flight.
    ByteWriter& takeWriter();
    // Gives back a writer taken, once its page is done with it.
    void giveBack(ByteWriter& writer);
    // Starts a page on a lane once a writer is free, with the lane's reader and that writer,
    // which the page gives back when it is done.
    template <class PageTask>
    requires std::is_nothrow_invocable_r_v<void, PageTask&, TextReader&, ByteWriter&>
    void startPage(PageTask task) { queuePage(std::move(task)); }
    // Runs `task` on a lane before any page not yet started: the rest of a page already in
    // flight.
    template <class Task>
    requires std::is_nothrow_invocable_r_v<void, Task&>
    void run(Task task) { queueTask(std::move(task)); }
    // Waits until every task handed over is done.
    void finish();

  private:
    using PageTask = std::function<void(TextReader& reader, ByteWriter& writer)>;
    using Task = std::function<void()>;
    void queuePage(PageTask task);
    void queueTask(Task task);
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
