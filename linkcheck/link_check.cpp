#include "linkcheck/link_check.h"

#include "linkcheck/link_value.h"
#include "linkcheck/local_targets.h"
#include "linkcheck/page_readers.h"

#include <algorithm>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace qb {

namespace {

// A link found before the page its fragment needs was read.
struct WaitingLink {
    BrokenLink link; // as it is reported when the anchor is missing
    std::string fragment;
};

// A web link whose answer is still to come.
struct AskedLink {
    BrokenLink link;
    std::shared_future<WebAnswer> answer;
};

class CheckRun {
  public:
    explicit CheckRun(const LinkCheckSetup& setup) : setup_(setup) {
        for (const CheckedPage& page : setup.pages) {
            paths_.push_back(page.path.lexically_normal());
            names_.push_back(paths_.back().native());
        }
        targets_.expectPages(names_);
    }

    LinkCheckResult run() {
        std::size_t threads = setup_.readers != 0
                                  ? setup_.readers
                                  : std::max(1U, std::thread::hardware_concurrency());
        PageReaders readers(paths_, threads);
        for (std::size_t page = 0; page < paths_.size() && !stopAsked(); ++page) {
            takePage(page, readers.take());
            if (setup_.progress) {
                setup_.progress(page + 1);
            }
        }
        settleWaiting();
        settleAsked();
        std::stable_sort(result_.broken.begin(), result_.broken.end(),
                         [](const BrokenLink& a, const BrokenLink& b) {
                             return std::tie(a.page, a.line, a.column) <
                                    std::tie(b.page, b.line, b.column);
                         });
        return std::move(result_);
    }

  private:
    bool stopAsked() const { return setup_.stop != nullptr && setup_.stop->load(); }

    void takePage(std::size_t page, ReadPage read) {
        if (read.error) {
            targets_.addAnchors(names_[page], std::nullopt);
            result_.unread.push_back({page, read.error});
            return;
        }
        ++result_.pages;
        targets_.addAnchors(names_[page], std::move(read.links.anchors));
        settleWaitingFor(names_[page]);
        for (FoundLink& found : read.links.links) {
            checkLink(page, found);
        }
    }

    void checkLink(std::size_t page, FoundLink& found) {
        const LinkParts parts = classifyLink(found.value);
        if (parts.kind == LinkKind::skipped ||
            (parts.kind == LinkKind::web && setup_.web == nullptr)) {
            return;
        }
        ++result_.links;
        BrokenLink link{page, found.line, found.column, std::move(found.value), {}, {}, {}};
        if (parts.kind == LinkKind::web) {
            std::shared_future<WebAnswer> answer = setup_.web->ask(link.link);
            asked_.push_back({std::move(link), std::move(answer)});
            return;
        }
        LinkVerdict verdict = targets_.check(paths_[page], setup_.pages[page].root, parts);
        if (verdict.kind == LinkVerdict::Kind::broken) {
            link.breakage = verdict.breakage;
            link.detail = std::move(verdict.detail);
            result_.broken.push_back(std::move(link));
        } else if (verdict.kind == LinkVerdict::Kind::waitsForPage) {
            link.breakage = Breakage::missingFragment;
            waiting_[verdict.page].push_back({std::move(link), std::move(verdict.fragment)});
        }
    }

    // The links that waited for `page`, now that its anchors are known.
    void settleWaitingFor(const std::string& page) {
        const auto found = waiting_.find(page);
        if (found == waiting_.end()) {
            return;
        }
        for (WaitingLink& waiting : found->second) {
            if (!targets_.hasAnchor(page, waiting.fragment)) {
                result_.broken.push_back(std::move(waiting.link));
            }
        }
        waiting_.erase(found);
    }

    // What still waits when the run was stopped early: the pages it waits for are read now.
    void settleWaiting() {
        while (!waiting_.empty()) {
            settleWaitingFor(std::string(waiting_.begin()->first));
        }
    }

    void settleAsked() {
        for (AskedLink& asked : asked_) {
            WebAnswer answer = asked.answer.get();
            if (answer.outcome != WebAnswer::Outcome::ok) {
                asked.link.breakage = Breakage::web;
                asked.link.web = std::move(answer);
                result_.broken.push_back(std::move(asked.link));
            }
        }
    }

    const LinkCheckSetup& setup_;
    std::vector<std::filesystem::path> paths_; // the pages' paths, lexically normal
    std::vector<std::string> names_;           // the same, as keys of the table of targets
    LocalTargets targets_;
    std::unordered_map<std::string, std::vector<WaitingLink>> waiting_;
    std::vector<AskedLink> asked_;
    LinkCheckResult result_;
};

} // namespace

LinkCheckResult checkLinks(const LinkCheckSetup& setup) {
    return CheckRun(setup).run();
}

} // namespace qb
