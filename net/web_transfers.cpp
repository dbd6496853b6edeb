/*
 * Runs the link check's web requests on one thread, which alone drives the transfers and owns
 * their queues. A job enters through add() into new_, moves to waiting_, and then to running_ once
 * its host and the total have room. When its transfer ends it is answered, or goes back to
 * waiting_ or into later_ to be asked again. Callers share new_ and stopping_ with the thread
 * under mutex_, and follow each change with a wakeup so that a sleeping thread notices it.
 */
#include "net/web_transfers.h"

#include "net/url_probe.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

namespace qb {

namespace {

using Clock = std::chrono::steady_clock;

// How long the thread sleeps at most when nothing happens; asking or going away wakes it sooner.
constexpr std::chrono::milliseconds kLongestSleep{1000};

WebAnswer failedAnswer(std::string detail) {
    WebAnswer answer;
    answer.outcome = WebAnswer::Outcome::failed;
    answer.detail = std::move(detail);
    return answer;
}

const char* const kGivenUp = "the check ended before an answer came";

} // namespace

WebTransfers::WebTransfers(const WebCheckSettings& settings) : settings_(settings) {
    // A limit of 0 would keep startWhatFits() from starting anything, and the promises would stay
    // open until destruction.
    settings_.perHost = std::max<std::size_t>(settings_.perHost, 1);
    settings_.total = std::max<std::size_t>(settings_.total, 1);
    prepareForRequests();
    multi_.reset(curlLibrary().multi_init());
    if (!multi_) {
        throw std::runtime_error("libcurl could not start its transfers");
    }
    // run() may be at work before this constructor returns, so multi_ and the corrected limits
    // must be in place by now.
    thread_ = std::thread(&WebTransfers::run, this);
}

WebTransfers::~WebTransfers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // libcurl allows this call from another thread, and a wakeup sent between two polls ends the
    // next one at once, so the stop is not slept through.
    curlLibrary().multi_wakeup(multi_.get());
    thread_.join();
}

void WebTransfers::add(std::string address, std::promise<WebAnswer> answer) {
    {
        const std::lock_guard lock(mutex_);
        new_.emplace_back(std::move(address), std::move(answer));
    }
    curlLibrary().multi_wakeup(multi_.get());
}

void WebTransfers::run() {
    const CurlLibrary& curl = curlLibrary();
    while (takeNewJobs()) {
        wakeJobsDue();
        startWhatFits();
        int running = 0;
        curl.multi_perform(multi_.get(), &running);
        // A request that ended leaves a place free, or has another request to make: no sleep.
        if (!collectEnded()) {
            curl.multi_poll(multi_.get(), nullptr, 0, pollTimeout(), nullptr);
        }
    }
    giveUpAll();
}

// Moves the addresses asked since the last turn to the end of the queue; false when going away.
bool WebTransfers::takeNewJobs() {
    std::vector<NewJob> taken;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        taken.swap(new_);
    }
    for (auto& [address, answer] : taken) {
        try {
            // The braces are evaluated left to right: if making the exchange throws, the promise
            // has not been moved from yet and can still carry the error.
            waiting_.push_back(
                {std::make_unique<WebExchange>(std::move(address), settings_), std::move(answer)});
        } catch (const std::exception& error) {
            answer.set_value(failedAnswer(error.what()));
        }
    }
    return true;
}

// Requests whose Retry-After has passed go to the front of the queue: they were asked first.
void WebTransfers::wakeJobsDue() {
    const Clock::time_point now = Clock::now();
    const auto due = std::stable_partition(later_.begin(), later_.end(), [now](const Job& job) {
        return job.exchange->askAt() > now;
    });
    // With A not due and B and C due, the partition leaves A in front; B and C go ahead of
    // waiting_ in that order, and the erase drops their emptied places.
    waiting_.insert(waiting_.begin(), std::make_move_iterator(due),
                    std::make_move_iterator(later_.end()));
    later_.erase(due, later_.end());
}

void WebTransfers::startWhatFits() {
    for (auto job = waiting_.begin(); job != waiting_.end() && running_.size() < settings_.total;) {
        const auto count = perHost_.find(job->exchange->host());
        // A full host is passed over, not waited for: with perHost 1 and hosts a, a, b queued, the
        // first a and b can start while the second a keeps its place.
        if (count != perHost_.end() && count->second >= settings_.perHost) {
            ++job;
            continue;
        }
        Job next = std::move(*job);
        job = waiting_.erase(job);
        start(std::move(next));
    }
}

void WebTransfers::start(Job job) {
    CURL* handle = job.exchange->handle();
    if (!job.exchange->prepare()) {
        job.answer.set_value(job.exchange->answer());
        return;
    }
    if (curlLibrary().multi_add_handle(multi_.get(), handle) != CURLM_OK) {
        job.answer.set_value(failedAnswer("libcurl refused the request"));
        return;
    }
    // The host is read here because the next line moves the job away.
    ++perHost_[job.exchange->host()];
    running_.emplace(handle, std::move(job));
}

bool WebTransfers::collectEnded() {
    const CurlLibrary& curl = curlLibrary();
    bool ended = false;
    int left = 0;
    while (const CURLMsg* message = curl.multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        curl.multi_remove_handle(multi_.get(), handle); // the message is gone from here on
        const auto found = running_.find(handle);
        if (found == running_.end()) {
            continue;
        }
        Job job = std::move(found->second);
        running_.erase(found);
        // The place is given back before conclude(), whatever that decides; a host with nothing
        // running leaves the map.
        if (const auto count = perHost_.find(job.exchange->host()); --count->second == 0) {
            perHost_.erase(count);
        }
        conclude(std::move(job), result);
        ended = true;
    }
    return ended;
}

void WebTransfers::conclude(Job job, CURLcode result) {
    switch (job.exchange->conclude(result)) {
    case WebExchange::Next::answered:
        job.answer.set_value(job.exchange->answer());
        break;
    case WebExchange::Next::askNow:
        waiting_.push_front(std::move(job));
        break;
    case WebExchange::Next::askLater:
        later_.push_back(std::move(job));
        break;
    }
}

int WebTransfers::pollTimeout() const {
    auto sleep = kLongestSleep;
    const Clock::time_point now = Clock::now();
    for (const Job& job : later_) {
        // Rounded up so that the thread does not wake just before a request is due and spin on
        // zero sleeps: 300.2 ms gives 301. An overdue time gives 0, and 2500 ms stays at the 1000
        // ms limit.
        const auto until =
            std::chrono::ceil<std::chrono::milliseconds>(job.exchange->askAt() - now);
        sleep = std::clamp(until, std::chrono::milliseconds(0), sleep);
    }
    return static_cast<int>(sleep.count());
}

void WebTransfers::giveUpAll() {
    for (auto& [handle, job] : running_) {
        // The handle has to leave the multi handle before clear() destroys the exchange it came
        // from.
        curlLibrary().multi_remove_handle(multi_.get(), handle);
        job.answer.set_value(failedAnswer(kGivenUp));
    }
    running_.clear();
    for (Job& job : waiting_) {
        job.answer.set_value(failedAnswer(kGivenUp));
    }
    waiting_.clear();
    for (Job& job : later_) {
        job.answer.set_value(failedAnswer(kGivenUp));
    }
    later_.clear();
    // takeNewJobs() leaves new_ as it is when stopping, so requests that came in last are answered
    // here.
    const std::lock_guard lock(mutex_);
    for (auto& [address, answer] : new_) {
        answer.set_value(failedAnswer(kGivenUp));
    }
    new_.clear();
}

} // namespace qb
