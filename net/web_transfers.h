#pragma once

#include "linkcheck/web_checker.h"
#include "net/curl_library.h"
#include "net/web_exchange.h"
#include "net/web_link_pool.h"

#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qb {

// The link check's requests, run side by side on one thread of their own over libcurl's multi
// interface: at most `perHost` at once to one host and `total` in all, the others waiting their
// turn in the order they were asked. A request waiting for its Retry-After holds no place.
//
// Going away, it gives up the requests in progress and those waiting (answering failed) and
// joins its thread.
class WebTransfers {
  public:
    // Loads libcurl and starts the thread: throws std::runtime_error or std::system_error.
    explicit WebTransfers(const WebCheckSettings& settings);
    ~WebTransfers();
    WebTransfers(const WebTransfers&) = delete;
    WebTransfers& operator=(const WebTransfers&) = delete;

    // Asks `address` (as it is sent) and answers through `answer`.
    void add(std::string address, std::promise<WebAnswer> answer);

  private:
    struct Job {
        std::unique_ptr<WebExchange> exchange;
        std::promise<WebAnswer> answer;
    };
    using NewJob = std::pair<std::string, std::promise<WebAnswer>>;

    void run();
    bool takeNewJobs();
    void wakeJobsDue();
    void startWhatFits();
    void start(Job job);
    bool collectEnded();
    void conclude(Job job, CURLcode result);
    int pollTimeout() const;
    void giveUpAll();

    WebCheckSettings settings_;
    MultiHandle multi_;

    std::mutex mutex_; // guards what the askers share with the thread
    std::vector<NewJob> new_;
    bool stopping_ = false;

    // The thread's own.
    std::deque<Job> waiting_;                              // in the order asked
    std::vector<Job> later_;                               // waiting for their Retry-After
    std::unordered_map<CURL*, Job> running_;               // by transfer handle
    std::unordered_map<std::string, std::size_t> perHost_; // requests running to each host

    std::thread thread_; // last: started once the rest is ready
};

} // namespace qb
