#include "net/web_link_pool.h"

#include "net/request_setup.h"
#include "net/web_transfers.h"

#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qb {

struct WebLinkPool::State {
    WebCheckSettings settings;
    std::mutex mutex;
    // Each address asked, as it is sent, and its answer.
    std::unordered_map<std::string, std::shared_future<WebAnswer>> answers;
    // Started by the first address asked: a run that asks none never loads libcurl. Last, so
    // that it goes first, answering what it has not answered yet.
    std::unique_ptr<WebTransfers> transfers;
};

WebLinkPool::WebLinkPool(WebCheckSettings settings) : state_(std::make_unique<State>()) {
    state_->settings = settings;
}

WebLinkPool::~WebLinkPool() = default;

std::shared_future<WebAnswer> WebLinkPool::ask(const std::string& address) {
    std::string sent = requestableAddress(address);
    const std::lock_guard lock(state_->mutex);
    if (const auto known = state_->answers.find(sent); known != state_->answers.end()) {
        return known->second;
    }
    std::promise<WebAnswer> promise;
    std::shared_future<WebAnswer> answer = promise.get_future().share();
    state_->answers.emplace(sent, answer);
    try {
        if (!state_->transfers) {
            state_->transfers = std::make_unique<WebTransfers>(state_->settings);
        }
    } catch (const std::exception& error) {
        // No libcurl or no thread: the address counts as not answering rather than never.
        WebAnswer failed;
        failed.detail = error.what();
        promise.set_value(std::move(failed));
        return answer;
    }
    state_->transfers->add(std::move(sent), std::move(promise));
    return answer;
}

} // namespace qb
