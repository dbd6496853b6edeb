// A page command of the tests' own over the page batch: it writes each page's text after a line
// of its own, records every call the batch makes (which call, for which page, on which thread,
// and when, by one sequence over all threads), and fails at the pages it is told to.
#pragma once

#include "batch/page_batch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qb::test {

// The first line of every page the command rewrote.
inline constexpr std::string_view kRewrittenMark = "rewritten\n";

enum class Call { rewrite, rewriteAhead, inOrder, rest, replaced, announce };

struct CallRecord {
    Call call;
    std::size_t page; // its place in the list
    std::thread::id thread;
    std::uint64_t sequence; // over all calls, on every thread
    // announce: which pages of the list held their new text on the disk at that moment.
    std::vector<bool> onDisk;
    PageStatus status = PageStatus::failed; // announce: the page's outcome
};

// How the command fails at a page. A split rewrite never declines.
enum class PageFault {
    none,
    throwInRewrite, // rewrite or, split, rewriteAhead throws
    throwInOrder,   // a split rewrite's part in order throws
    throwInRest,    // a split rewrite's rest throws
    decline,        // rewrite leaves the page as it is
    sameText,       // the new text is the page's text, byte for byte
};

class RecordingRewrite : public PageRewrite {
  public:
    // `pages` are the list the batch runs over, whose new texts announce() looks for.
    RecordingRewrite(bool split, bool beside, std::vector<std::filesystem::path> pages);

    // The faults by page index.
    std::map<std::size_t, PageFault> faults;
    // Where announce() tells each page's outcome too, when set.
    MessageSink* messages = nullptr;
    // Called with the page's index as its rewrite (or first part) starts, on its thread.
    std::function<void(std::size_t page)> whenRewriting;

    bool rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                 PageOutcome& outcome) override;
    bool splitsRewrite() const override { return split_; }
    bool rewritesBeside() const override { return beside_; }
    RewriteInOrder rewriteAhead(const PageJob& job, TextReader& in, PageOutcome& outcome) override;
    void replaced(const PageJob& job, PageOutcome& outcome) override;
    void announce(const PageJob& job, const PageOutcome& outcome) override;

    // Every call so far, in the order of their sequence.
    std::vector<CallRecord> calls() const;
    // The calls of one kind, in the order they came.
    std::vector<CallRecord> calls(Call call) const;

  private:
    void record(Call call, std::size_t page, std::vector<bool> onDisk = {},
                PageStatus status = PageStatus::failed);
    PageFault faultAt(std::size_t page) const;

    const bool split_;
    const bool beside_;
    const std::vector<std::filesystem::path> pages_;
    mutable std::mutex mutex_;
    std::vector<CallRecord> calls_;
};

// The text the command writes for a page that held `old`.
std::string rewrittenText(std::string_view old);

} // namespace qb::test
