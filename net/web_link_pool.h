#pragma once

#include "linkcheck/web_checker.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace qb {

struct WebCheckSettings {
    std::chrono::milliseconds connectTimeout{10'000}; // to open the connection
    std::chrono::milliseconds requestTimeout{20'000}; // for each request as a whole
    std::size_t perHost = 2;                          // requests at once to one host
    std::size_t total = 16;                           // requests at once in all
    long maxRedirects = 10;                           // redirects followed
    // A 429 or 503 answer's Retry-After is honoured up to this wait, at most `retries` times;
    // a longer wait, or another refusal after that, is the answer.
    std::chrono::seconds longestRetryWait{30};
    int retries = 2;
};

// Asks web addresses over HTTP(S) for the link check: HEAD, or GET where HEAD is refused,
// redirects followed, each address once per pool; see WebLinkChecker. Going away, the pool gives
// up the requests in progress (answering failed) and waits for its threads to end.
class WebLinkPool : public WebLinkChecker {
  public:
    explicit WebLinkPool(WebCheckSettings settings = {});
    ~WebLinkPool() override;
    WebLinkPool(const WebLinkPool&) = delete;
    WebLinkPool& operator=(const WebLinkPool&) = delete;

    std::shared_future<WebAnswer> ask(const std::string& address) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qb
