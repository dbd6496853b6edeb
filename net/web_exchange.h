#pragma once

#include "linkcheck/web_checker.h"
#include "net/curl_library.h"
#include "net/web_link_pool.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// One address asked for the link check, one request at a time on its own transfer handle: HEAD,
// then GET where HEAD is refused (405, 501, or the connection broken without an answer; a GET
// reads the headers only); each redirect asked as a request of its own, so that it counts
// against the host it goes to; a 429 or 503 asked again after its Retry-After.
//
// The transfer handle points back at the exchange: it never moves once made.
class WebExchange {
  public:
    // What comes after a request.
    enum class Next {
        answered, // answer() holds the answer
        askNow,   // the next request (GET, or the redirect's target) is ready to be asked
        askLater, // ask again at askAt()
    };

    // Throws std::runtime_error when libcurl cannot be loaded.
    WebExchange(std::string address, const WebCheckSettings& settings);
    WebExchange(const WebExchange&) = delete;
    WebExchange& operator=(const WebExchange&) = delete;

    CURL* handle() const noexcept { return handle_.get(); }
    // The host the next request goes to, in lower case; empty for an address without one.
    const std::string& host() const noexcept { return host_; }
    std::chrono::steady_clock::time_point askAt() const noexcept { return askAt_; }
    const WebAnswer& answer() const noexcept { return answer_; }

    // Readies the handle for the next request; false, with the answer set, when it cannot be.
    bool prepare();
    // Reads the request just ended with `result`.
    Next conclude(CURLcode result);

  private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
    void readHeader(std::string_view line);
    bool configure(const WebCheckSettings& settings);
    Next concludeUnanswered(CURLcode result);
    Next followRedirect(long status);
    bool mayAskAgainLater();
    Next answerWith(WebAnswer::Outcome outcome, long status);

    EasyHandle handle_;
    WebCheckSettings settings_;
    bool configured_ = false;
    std::string address_; // the address the next request asks
    std::string host_;
    bool get_ = false; // HEAD until refused
    long redirects_ = 0;
    int retries_ = 0;
    std::chrono::steady_clock::time_point askAt_{};
    WebAnswer answer_;
    char errors_[CURL_ERROR_SIZE] = {};
    // What the headers of the request in progress said.
    std::optional<long> status_;
    std::optional<std::string> retryAfter_;
    bool sawLocation_ = false;
};

} // namespace qb
