/*
 * Keeps one list of calls that whole and split rewrites both fill, appended to under a mutex
 * because the parts may run on different threads. A whole rewrite reads and writes inside one
 * call; a split one reads in rewriteAhead and passes the text on through two nested closures, the
 * last of which writes it. The faults and the hook are read without the mutex, so they must be set
 * before the batch runs and left alone until it ends.
 */
#include "recording_rewrite.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qb::test {

namespace {

std::string readAll(TextReader& in) {
    std::string text;
    for (char c = in.readChar(); c != kEndMark; c = in.readChar()) {
        text += c;
    }
    return text;
}

[[noreturn]] void fail(std::size_t page, std::string_view where) {
    throw std::runtime_error("page " + std::to_string(page) + " fails in " + std::string(where));
}

} // namespace

std::string rewrittenText(std::string_view old) {
    return std::string(kRewrittenMark) + std::string(old);
}

RecordingRewrite::RecordingRewrite(bool split, bool beside,
                                   std::vector<std::filesystem::path> pages)
    : split_(split), beside_(beside), pages_(std::move(pages)) {}

// Looks up with find, so a page without an entry adds none and concurrent callers only read the
// map.
PageFault RecordingRewrite::faultAt(std::size_t page) const {
    const auto fault = faults.find(page);
    return fault == faults.end() ? PageFault::none : fault->second;
}

void RecordingRewrite::record(Call call, std::size_t page, std::vector<bool> onDisk,
                              PageStatus status) {
    // The size is read under the same lock as the append, so a record's sequence equals its index
    // in the list: 0 for the first call, 1 for the next.
    const std::lock_guard lock(mutex_);
    calls_.push_back(
        {call, page, std::this_thread::get_id(), calls_.size(), std::move(onDisk), status});
}

// Split, the whole rewrite is its three parts in a row, as the cleaning command has it.
bool RecordingRewrite::rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                               PageOutcome& outcome) {
    record(Call::rewrite, job.index);
    // A split rewrite leaves the hook to rewriteAhead; calling it here too would run it twice for
    // one page.
    if (whenRewriting && !split_) {
        whenRewriting(job.index);
    }
    if (split_) {
        rewriteAhead(job, in, outcome)()(out);
        return true;
    }
    if (faultAt(job.index) == PageFault::throwInRewrite) {
        fail(job.index, "rewrite");
    }
    const std::string text = readAll(in);
    // Declining is told by the false result and outcome.error, not by a throw, and happens before
    // a byte reaches the writer.
    if (faultAt(job.index) == PageFault::decline) {
        outcome.error = std::make_exception_ptr(std::runtime_error("page declined"));
        return false;
    }
    out.writeBytes(faultAt(job.index) == PageFault::sameText ? text : rewrittenText(text));
    return true;
}

PageRewrite::RewriteInOrder RecordingRewrite::rewriteAhead(const PageJob& job, TextReader& in,
                                                           PageOutcome& outcome) {
    (void)outcome;
    const std::size_t page = job.index;
    record(Call::rewriteAhead, page);
    if (whenRewriting) {
        whenRewriting(page);
    }
    const PageFault fault = faultAt(page);
    if (fault == PageFault::throwInRewrite) {
        fail(page, "its first part");
    }
    // The closures own the text, so neither later part touches the reader; they also hold `this`,
    // so this object must outlive them.
    return [this, page, fault, text = readAll(in)]() -> RewriteRest {
        record(Call::inOrder, page);
        if (fault == PageFault::throwInOrder) {
            fail(page, "its part in order");
        }
        return [this, page, fault, text](ByteWriter& out) {
            record(Call::rest, page);
            if (fault == PageFault::sameText) {
                out.writeBytes(text);
                return;
            }
            // The mark goes out before the fault is checked, so throwInRest leaves a half-written
            // page: the mark without its text.
            out.writeBytes(kRewrittenMark);
            if (fault == PageFault::throwInRest) {
                fail(page, "its rest");
            }
            out.writeBytes(text);
        };
    };
}

void RecordingRewrite::replaced(const PageJob& job, PageOutcome& outcome) {
    (void)outcome;
    record(Call::replaced, job.index);
}

void RecordingRewrite::announce(const PageJob& job, const PageOutcome& outcome) {
    std::vector<bool> onDisk;
    for (const auto& page : pages_) {
        // A missing page counts as false without being read. With the first two of three pages
        // replaced, the list is {true, true, false}.
        onDisk.push_back(std::filesystem::is_regular_file(page) &&
                         readFile(page).starts_with(kRewrittenMark));
    }
    record(Call::announce, job.index, std::move(onDisk), outcome.status);
    if (messages != nullptr) {
        messages->pageFinished(outcome);
    }
}

std::vector<CallRecord> RecordingRewrite::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<CallRecord> RecordingRewrite::calls(Call call) const {
    std::vector<CallRecord> some;
    // Filters a copy taken under the lock; the records keep their overall sequence numbers, so
    // gaps are normal.
    for (const CallRecord& record : calls()) {
        if (record.call == call) {
            some.push_back(record);
        }
    }
    return some;
}

} // namespace qb::test
