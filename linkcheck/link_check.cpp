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
            pages_.push_back(
                {page.path.lexically_normal().native(), page.root.lexically_normal().native()});
            names_.push_back(pages_.back().path);
        }
        targets_.expectPages(names_);
    }

    LinkCheckResult run() {
        std::size_t threads = setup_.readers != 0
                                  ? setup_.readers
                                  : std::max(1U, std::thread::hardware_concurrency());
        PageReaders readers(pages_, threads);
        for (std::size_t page = 0; page < pages_.size() && !stopAsked(); ++page) {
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
        targets_.addAnchors(names_[page], std::move(read.anchors));
        settleWaitingFor(names_[page]);
        for (ReadLink& link : read.links) {
            checkLink(page, link);
        }
    }

    void checkLink(std::size_t page, ReadLink& read) {
        if (read.kind == LinkKind::skipped ||
            (read.kind == LinkKind::web && setup_.web == nullptr)) {
            return;
        }
        ++result_.links;
        FoundLink& found = read.found;
        BrokenLink link{page, found.line, found.column, std::move(found.value), {}, {}, {}};
        if (read.kind == LinkKind::web) {
            std::shared_future<WebAnswer> answer = setup_.web->ask(link.link);
            asked_.push_back({std::move(link), std::move(answer)});
            return;
        }
        LinkVerdict verdict = targets_.check(names_[page], read.local);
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
    std::vector<PageToRead> pages_;  // the pages' paths and roots, lexically normal
    std::vector<std::string> names_; // their paths, as keys of the table of targets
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
