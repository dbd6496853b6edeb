#include "linkcheck/link_check.h"

#include "linkcheck/link_value.h"
#include "linkcheck/local_link.h"
#include "linkcheck/local_targets.h"
#include "linkcheck/ordered_work.h"
#include "linkcheck/page_links.h"
#include "linkcheck/page_text.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace qb {

namespace {

// A link found before the page its fragment needs was read.
struct WaitingLink {
    BrokenLink link; // as it is reported when the anchor is missing
    std::string page;
    std::string fragment;
};

// What the reading of one page came to.
struct CheckedLinks {
    std::size_t links = 0;          // links checked, or to be asked
    std::vector<BrokenLink> broken; // local links found broken
    std::vector<WaitingLink> waiting;
    std::vector<BrokenLink> web; // web links to ask
    std::exception_ptr error;    // why the page could not be read
};

// The processors this process may run on (a cpuset or taskset may leave it fewer than the
// machine has): more reading threads than that only wait for each other.
std::size_t usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

class CheckRun {
  public:
    explicit CheckRun(const LinkCheckSetup& setup) : setup_(setup) {
        for (const CheckedPage& page : setup.pages) {
            paths_.push_back(normalPath(page.path));
            roots_.push_back(normalPath(page.root));
        }
        targets_.expectPages(paths_);
    }

    LinkCheckResult run() {
        const std::size_t threads = setup_.readers != 0 ? setup_.readers : usableProcessors();
        {
            OrderedWork<CheckedLinks> readers(paths_.size(), threads,
                                              [this](std::size_t page) { return checkPage(page); });
            for (std::size_t page = 0; page < paths_.size() && !stopAsked(); ++page) {
                takePage(page, readers.take());
                if (setup_.progress) {
                    setup_.progress(page + 1);
                }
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

    // On a reading thread: reads the page, adds its anchors to the table and checks its links
    // against it, all but those whose fragment waits for a page still to be read.
    CheckedLinks checkPage(std::size_t page) noexcept {
        CheckedLinks checked;
        try {
            const std::string text = readPageText(paths_[page]);
            PageLinks links = readPageLinks(text, LinePositions::later);
            targets_.addAnchors(paths_[page], std::move(links.anchors));
            LineCounter lines(text);
            for (FoundLink& found : links.links) {
                checkLink(page, found, lines, checked);
            }
        } catch (...) {
            targets_.addAnchors(paths_[page], std::nullopt);
            checked = {};
            checked.error = std::current_exception();
        }
        return checked;
    }

    // Checks one link; only a link that is told of, or may be, gets its line and column.
    void checkLink(std::size_t page, FoundLink& found, LineCounter& lines, CheckedLinks& checked) {
        const LinkParts parts = classifyLink(found.value);
        if (parts.kind == LinkKind::skipped ||
            (parts.kind == LinkKind::web && setup_.web == nullptr)) {
            return;
        }
        ++checked.links;
        const auto told = [&] {
            lines.place(found);
            return BrokenLink{page, found.line, found.column, std::move(found.value), {}, {}, {}};
        };
        if (parts.kind == LinkKind::web) {
            checked.web.push_back(told());
            return;
        }
        LinkVerdict verdict =
            targets_.check(paths_[page], resolveLocal(paths_[page], roots_[page], parts));
        if (verdict.kind == LinkVerdict::Kind::broken) {
            BrokenLink link = told();
            link.breakage = verdict.breakage;
            link.detail = std::move(verdict.detail);
            checked.broken.push_back(std::move(link));
        } else if (verdict.kind == LinkVerdict::Kind::waitsForPage) {
            BrokenLink link = told();
            link.breakage = Breakage::missingFragment;
            checked.waiting.push_back(
                {std::move(link), std::move(verdict.page), std::move(verdict.fragment)});
        }
    }

    void takePage(std::size_t page, CheckedLinks checked) {
        if (checked.error) {
            result_.unread.push_back({page, checked.error});
            return;
        }
        ++result_.pages;
        result_.links += checked.links;
        std::move(checked.broken.begin(), checked.broken.end(), std::back_inserter(result_.broken));
        for (WaitingLink& waiting : checked.waiting) {
            if (targets_.anchorsKnown(waiting.page)) {
                settle(waiting);
            } else {
                waiting_[waiting.page].push_back(std::move(waiting));
            }
        }
        settleWaitingFor(paths_[page]);
        for (BrokenLink& web : checked.web) {
            std::shared_future<WebAnswer> answer = setup_.web->ask(web.link);
            asked_.emplace_back(std::move(web), std::move(answer));
        }
    }

    void settle(WaitingLink& waiting) {
        if (!targets_.hasAnchor(waiting.page, waiting.fragment)) {
            result_.broken.push_back(std::move(waiting.link));
        }
    }

    // The links that waited for `page`, now that its anchors are known.
    void settleWaitingFor(const std::string& page) {
        const auto found = waiting_.find(page);
        if (found == waiting_.end()) {
            return;
        }
        for (WaitingLink& waiting : found->second) {
            settle(waiting);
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
        for (auto& [link, answer] : asked_) {
            WebAnswer web = answer.get();
            if (web.outcome != WebAnswer::Outcome::ok) {
                link.breakage = Breakage::web;
                link.web = std::move(web);
                result_.broken.push_back(std::move(link));
            }
        }
    }

    const LinkCheckSetup& setup_;
    std::vector<std::string> paths_; // the pages' paths, lexically normal
    std::vector<std::string> roots_; // their roots, the same
    LocalTargets targets_;
    std::unordered_map<std::string, std::vector<WaitingLink>> waiting_;
    std::vector<std::pair<BrokenLink, std::shared_future<WebAnswer>>> asked_;
    LinkCheckResult result_;
};

} // namespace

LinkCheckResult checkLinks(const LinkCheckSetup& setup) {
    return CheckRun(setup).run();
}

} // namespace qb
