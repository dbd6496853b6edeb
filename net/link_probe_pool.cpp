#include "net/link_probe_pool.h"

#include "net/link_target.h"

#include <system_error>

namespace qb {

namespace {

std::shared_future<bool> readyAnswer(bool answer) {
    std::promise<bool> promise;
    promise.set_value(answer);
    return promise.get_future().share();
}

} // namespace

LinkProbePool::LinkProbePool(ProbeSettings settings, std::size_t maxRequests)
    : settings_(settings), maxRequests_(maxRequests == 0 ? 1 : maxRequests) {
    // Replaces a flag the caller may have set, so that the destructor can stop requests in
    // progress. The pointer stays valid because the pool can't be copied and joins its workers
    // before it goes.
    settings_.cancel = &cancel_;
    // libcurl is loaded by the first request: a run that asks no web address never loads it.
}

LinkProbePool::~LinkProbePool() {
    {
        // Changing the state under the mutex keeps a worker from testing the wait condition just
        // before the change and then sleeping through the wake-up. The joins below come after the
        // lock is released, since workers need it to finish.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
        answerWaitingRequests(false);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

std::shared_future<bool> LinkProbePool::probe(std::string_view value,
                                              const std::filesystem::path& pageFolder) {
    if (isWebAddress(value)) {
        return enqueue(std::string(value));
    }
    return readyAnswer(localLinkAnswers(localTargets_, value, pageFolder));
}

std::shared_future<bool> LinkProbePool::enqueue(std::string address) {
    std::shared_future<bool> answer;
    {
        const std::lock_guard lock(mutex_);
        if (const auto known = answers_.find(address); known != answers_.end()) {
            return known->second;
        }
        Request request{address, {}};
        // The future is taken before the request moves into the queue, where a worker will own its
        // promise.
        answer = request.answer.get_future().share();
        answers_.emplace(std::move(address), answer);
        waiting_.push_back(std::move(request));
        startWorkerIfNeeded();
    }
    wake_.notify_one();
    return answer;
}

// Called with the mutex held.
void LinkProbePool::startWorkerIfNeeded() {
    // A woken worker still counts as idle until it gets the mutex back, so the idle count alone
    // would mislead. With one idle worker, a first request starts no thread (1 <= 1), but a second
    // one queued before that worker wakes does (2 > 1).
    if (waiting_.size() <= idleWorkers_ || workers_.size() >= maxRequests_) {
        return;
    }
    try {
        workers_.emplace_back(&LinkProbePool::work, this);
    } catch (const std::system_error&) {
        // No thread to be had: the workers already there take the request; with none, the
        // waiting links count as not answering rather than never being answered.
        if (workers_.empty()) {
            answerWaitingRequests(false);
        }
    }
}

// Called with the mutex held.
void LinkProbePool::answerWaitingRequests(bool answer) {
    for (Request& request : waiting_) {
        request.answer.set_value(answer);
    }
    waiting_.clear();
}

void LinkProbePool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idleWorkers_;
        // The condition is tested before sleeping, so a new worker finds the request queued before
        // it started.
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idleWorkers_;
        if (waiting_.empty()) {
            return; // stopping, nothing left
        }
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        // webAddressAnswers turns exceptions into false, so the promise gets its value and the
        // thread isn't ended by an exception.
        request.answer.set_value(webAddressAnswers(request.address, settings_));
        lock.lock();
    }
}

} // namespace qb
