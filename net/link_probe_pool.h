#pragma once

#include "linkcheck/local_targets.h"
#include "net/url_probe.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qb {

// Probes links side by side: at most `maxRequests` requests at once, on worker threads started
// as the work comes. Each address is asked once per pool; asking again shares the first answer.
// Local links (looked up in the pool's table of local targets, each file and page once) and
// links that are never requested are answered at once.
//
// Going away, the pool answers false to the probes still waiting, gives up the requests in
// progress and waits for its workers to end.
class LinkProbePool {
  public:
    static constexpr std::size_t kDefaultMaxRequests = 16;

    explicit LinkProbePool(ProbeSettings settings = {},
                           std::size_t maxRequests = kDefaultMaxRequests);
    ~LinkProbePool();
    LinkProbePool(const LinkProbePool&) = delete;
    LinkProbePool& operator=(const LinkProbePool&) = delete;

    std::shared_future<bool> probe(std::string_view value, const std::filesystem::path& pageFolder);

  private:
    struct Request {
        std::string address;
        std::promise<bool> answer;
    };

    std::shared_future<bool> enqueue(std::string address);
    void startWorkerIfNeeded();
    void work();
    void answerWaitingRequests(bool answer);

    ProbeSettings settings_;
    std::size_t maxRequests_;
    std::atomic<bool> cancel_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> waiting_;
    std::unordered_map<std::string, std::shared_future<bool>> answers_;
    std::vector<std::thread> workers_;
    LocalTargets localTargets_;
    std::size_t idleWorkers_ = 0;
    bool stopping_ = false;
};

} // namespace qb
