/*
 * Takes one address through as many requests as it needs to reach a final answer. The caller
 * repeats a cycle: prepare() clears what the last request left and sets address and method, the
 * transfer runs on handle() while onHeader collects status, Retry-After and Location, then
 * conclude() turns these into an answer or another round. Method, address and the counts of
 * redirects and retries carry over between rounds, and the two limits are what ends a chain of
 * redirects or refusals.
 */
#include "net/web_exchange.h"

#include "linkcheck/ascii_case.h"
#include "net/request_setup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace qb {

namespace {

constexpr const char* kUserAgent = "quillbrook-links/" QB_VERSION;

bool allOk(std::initializer_list<CURLcode> results) {
    return std::all_of(results.begin(), results.end(),
                       [](CURLcode result) { return result == CURLE_OK; });
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed: tolower is undefined for negative values, which a
        // plain char above 0x7F may have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The host of an address as libcurl's URL parser reads it; empty when it reads none.
std::string hostOf(const std::string& address) {
    const CurlLibrary& curl = curlLibrary();
    CURLU* url = curl.url();
    if (url == nullptr) {
        return {};
    }
    std::string host;
    char* part = nullptr;
    // With no flags set, the parser refuses an address without a scheme, which leaves the host
    // empty. The host comes without its port, so two ports of one machine give the same name.
    // `part` is allocated by libcurl and must go back through its own free.
    if (curl.url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl.url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = lowerCase(part);
        curl.free(part);
    }
    curl.url_cleanup(url);
    return host;
}

// Whether a header line is the header `name` (lower case, with its colon); its value, trimmed.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view name) {
    // For the line "Retry-After: 120\r\n" and the name "retry-after:" this gives "120". A header
    // with nothing after its colon gives an empty value, which still counts as present.
    if (!startsIgnoringAsciiCase(line, name)) {
        return std::nullopt;
    }
    std::string_view value = line.substr(name.size());
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && blank(value.back())) {
        value.remove_suffix(1);
    }
    return value;
}

// The wait a Retry-After value asks for: a number of seconds or an HTTP-date (a date already
// past asks for none); nothing when the value is neither.
std::optional<std::chrono::seconds> retryWait(const std::string& value) {
    long long seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    // Only a value that is digits to its end is taken as seconds: "120" gives 120 s, while a date
    // stops the parse early and goes on to getdate. A number too large for long long becomes the
    // longest wait there is, which mayAskAgainLater then turns down.
    if (stop == end && !value.empty() && value.front() != '-') {
        if (error == std::errc::result_out_of_range) {
            return std::chrono::seconds::max();
        }
        return error == std::errc{} ? std::optional(std::chrono::seconds(seconds)) : std::nullopt;
    }
    const std::time_t when = curlLibrary().getdate(value.c_str(), nullptr);
    if (when == -1) {
        return std::nullopt;
    }
    // A date ten seconds ago would give -10, raised here to 0, so that the address is asked again
    // at once.
    return std::chrono::seconds(std::max<long long>(0, when - std::time(nullptr)));
}

// Some servers close the connection on a HEAD request rather than answer it.
bool brokeConnection(CURLcode result) {
    return result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR;
}

} // namespace

// The members are initialized in the order the class declares them: address_ has to stand before
// host_, which is read from it. When no handle could be made, configured_ stays false and
// prepare() reports the failure.
WebExchange::WebExchange(std::string address, const WebCheckSettings& settings)
    : handle_(curlLibrary().easy_init()), settings_(settings), address_(std::move(address)),
      host_(hostOf(address_)) {
    configured_ = handle_ && configure(settings);
}

// Sets what stays the same for all requests of this exchange; the address and the method change
// and are left to prepare(). Redirects are not followed by libcurl, because followRedirect() has
// to see each one.
bool WebExchange::configure(const WebCheckSettings& settings) {
    const CurlLibrary& curl = curlLibrary();
    CURL* handle = handle_.get();
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer given up while its host is looked up does not wait for the look-up to end.
    (void)curl.easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
#endif
    return allOk({
        restrictToWeb(handle),
        curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L),
        curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L),
        curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connectTimeout.count())),
        curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(settings.requestTimeout.count())),
        curl.easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent),
        curl.easy_setopt(handle, CURLOPT_NOPROXY, noProxyList().c_str()),
        curl.easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L),
        curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WebExchange::onHeader),
        curl.easy_setopt(handle, CURLOPT_HEADERDATA, this),
        curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, errors_),
    });
}

// The fields filled by the callbacks must be cleared first, or conclude() would judge this request
// by the status or headers of the one before. The error text is cleared too, since libcurl does
// not write it for every failure.
bool WebExchange::prepare() {
    status_.reset();
    retryAfter_.reset();
    sawLocation_ = false;
    errors_[0] = '\0';
    const CurlLibrary& curl = curlLibrary();
    CURL* handle = handle_.get();
    // Setting HTTPGET also switches NOBODY off again, so one option is enough to go from HEAD to
    // GET on the same handle; after a redirect NOBODY brings HEAD back.
    if (configured_ && allOk({curl.easy_setopt(handle, CURLOPT_URL, address_.c_str()),
                              get_ ? curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L)
                                   : curl.easy_setopt(handle, CURLOPT_NOBODY, 1L)})) {
        return true;
    }
    answer_.outcome = WebAnswer::Outcome::failed;
    answer_.detail = "the request could not be set up";
    return false;
}

// A GET stops at the end of the final response's headers (returning 0 ends the transfer), so
// that no body is read.
std::size_t WebExchange::onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<WebExchange*>(user);
    const std::size_t length = size * count;
    exchange->readHeader(std::string_view(data, length));
    // A HEAD has no body to avoid and is left to end normally.
    return exchange->get_ && exchange->status_ ? 0 : length;
}

void WebExchange::readHeader(std::string_view line) {
    if (line.starts_with("HTTP/")) { // a new response begins: an interim one's headers are over
        retryAfter_.reset();
        sawLocation_ = false;
    } else if (const std::optional<long> status = finalStatusAt(line, handle_.get())) {
        status_ = status;
    } else if (const auto value = headerValue(line, "retry-after:")) {
        retryAfter_ = std::string(*value);
    } else if (headerValue(line, "location:")) {
        sawLocation_ = true;
    }
}

// Once a final status is known it decides alone and `result` is ignored: a GET stopped after its
// headers ends with a write error although it was answered.
WebExchange::Next WebExchange::conclude(CURLcode result) {
    if (!status_) {
        return concludeUnanswered(result);
    }
    const long status = *status_;
    // Asked only of a HEAD, so the switch happens once per address: a GET that gets 405 as well
    // falls through to httpError.
    if (!get_ && (status == 405 || status == 501)) {
        get_ = true;
        return Next::askNow;
    }
    // A 3xx without a Location, such as 304, is no redirect to follow and ends as httpError below.
    if (status >= 300 && status < 400 && sawLocation_) {
        return followRedirect(status);
    }
    // mayAskAgainLater() uses up a retry when it agrees, so it has to come after the status test.
    if ((status == 429 || status == 503) && mayAskAgainLater()) {
        return Next::askLater;
    }
    const bool ok = status >= 200 && status < 300;
    return answerWith(ok ? WebAnswer::Outcome::ok : WebAnswer::Outcome::httpError, status);
}

WebExchange::Next WebExchange::concludeUnanswered(CURLcode result) {
    // A time-out or a failed look-up is not retried as GET; it is the answer right away.
    if (!get_ && brokeConnection(result)) {
        get_ = true;
        return Next::askNow;
    }
    // libcurl's own message for this transfer is the more precise one; the general text for the
    // code stands in when there is none.
    answer_.detail = errors_[0] != '\0' ? errors_ : curlLibrary().easy_strerror(result);
    return answerWith(result == CURLE_OPERATION_TIMEDOUT ? WebAnswer::Outcome::timedOut
                                                         : WebAnswer::Outcome::failed,
                      0);
}

WebExchange::Next WebExchange::followRedirect(long status) {
    char* target = nullptr;
    // libcurl gives the target as an absolute address, even for a relative Location. The string
    // belongs to the handle, so it is copied into address_ before the handle is used again.
    curlLibrary().easy_getinfo(handle_.get(), CURLINFO_REDIRECT_URL, &target);
    if (target == nullptr) { // a Location that names no address
        return answerWith(WebAnswer::Outcome::httpError, status);
    }
    // With maxRedirects at 10, ten redirects are followed and the eleventh is answered as
    // tooManyRedirects, with its own status.
    if (redirects_ >= settings_.maxRedirects) {
        return answerWith(WebAnswer::Outcome::tooManyRedirects, status);
    }
    ++redirects_;
    address_ = target;
    host_ = hostOf(address_);
    answer_.finalAddress = address_;
    // The new address gets its own HEAD first, even if the last one needed a GET. retries_ is not
    // reset: the retries are shared by the whole chain.
    get_ = false;
    return Next::askNow;
}

bool WebExchange::mayAskAgainLater() {
    if (!retryAfter_ || retries_ >= settings_.retries) {
        return false;
    }
    const std::optional<std::chrono::seconds> wait = retryWait(*retryAfter_);
    // With the limit at 30 s, a wait of 30 is accepted and one of 31 refused. Testing before the
    // addition below also keeps a huge wait from overflowing the clock value.
    if (!wait || *wait > settings_.longestRetryWait) {
        return false;
    }
    ++retries_;
    askAt_ = std::chrono::steady_clock::now() + *wait;
    return true;
}

// Sets outcome and status only; the detail and final address gathered earlier stay in the answer.
WebExchange::Next WebExchange::answerWith(WebAnswer::Outcome outcome, long status) {
    answer_.outcome = outcome;
    answer_.status = status;
    return Next::answered;
}

} // namespace qb
