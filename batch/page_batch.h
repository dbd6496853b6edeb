#pragma once

#include "batch/page_outcome.h"
#include "pageio/byte_writer.h"
#include "pageio/page_backup.h"
#include "pageio/text_reader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace qb {

// What a page command does when a page fails.
enum class FailurePolicy {
    // The desktop: pages are replaced one at a time; the first page that fails ends the command
    // with its error (rethrown once the pages before it are in place), and the first page the
    // command itself leaves as it is ends the command after that page is announced.
    stopAtFirstFailure,
    // The command line: a failing page is recorded in its outcome and the next page follows.
    goOnAfterFailure,
};

struct BatchSetup {
    FailurePolicy onFailure = FailurePolicy::stopAtFirstFailure;
    // Pages whose new text is flushed to the disk together before they are swapped in; only
    // while going on after failures.
    std::size_t flushGroupSize = 1;
    // While going on after failures: a group is flushed and swapped in on a second thread while
    // the next group is rewritten. Each group is still told, in list order, before the next one
    // is flushed; a command whose replaced() changes files that later pages read must not ask
    // for this.
    bool flushWhileRewriting = false;
    // While going on after failures: threads that rewrite pages. With more than one, a command
    // whose pages may be rewritten beside each other (PageRewrite::rewritesBeside) has them
    // rewritten on that many threads, only the parts that must follow list order taken in turn;
    // a command that only splits its rewrite has its first parts done on this thread, in order,
    // and the rest on the others.
    std::size_t jobs = 1;
    // Set by the front end to ask the run to stop (the command line's interrupt), looked at
    // between pages; null: the run is never asked. Once it is set no page is started, a group
    // being swapped in is finished and told, and every other page in flight is given up (its
    // temporary files removed) and left as it was, untold.
    const std::atomic<bool>* stop = nullptr;
    // How a replaced page keeps its previous text (pageio/page_backup.h).
    BackupMode backups = BackupMode::simple;
};

// Whether `stop` (BatchSetup::stop) has been set.
inline bool stopAsked(const std::atomic<bool>* stop) noexcept {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// One page of the list as the command's own part sees it.
struct PageJob {
    std::size_t index = 0;          // its place in the list
    std::filesystem::path selected; // the entry as the user selected it
    std::filesystem::path page;     // the file rewritten: the entry, or the page a link names
    // Where the command may keep a scratch file of its own while it rewrites the page: the
    // page's folder, or the system's temporary folder when the new text goes elsewhere.
    std::filesystem::path scratchFolder;
};

// The part of a page command that is its own: how a page's new text comes about, what happens
// once the page is in place, and how each page's fate is told.
class PageRewrite {
  public:
    virtual ~PageRewrite() = default;
    // Writes the new text of `job.page`, read from `in`, to `out`. Returns false to leave the
    // page as it is (an input error of the command's own, explained in `outcome.error`).
    // Exceptions leave the page as it is too.
    virtual bool rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                         PageOutcome& outcome) = 0;
    // A command may split its rewrite in three parts: `rewriteAhead` reads the page; the part it
    // returns must follow list order (it runs once the pages before it have had theirs, one page
    // at a time) and returns the rest, which writes the page's new text to `out`. The first part
    // and the rest may run on other threads beside other pages' rewrites.
    using RewriteRest = std::function<void(ByteWriter& out)>;
    using RewriteInOrder = std::function<RewriteRest()>;
    // True when the command's rewrite is split. A split rewrite always replaces the page (it
    // never declines).
    virtual bool splitsRewrite() const { return false; }
    // True when pages may be read on several threads at once: `rewriteAhead` (or, unsplit,
    // `rewrite`) of one page touches nothing another page's rewrite does. Otherwise a split
    // rewrite's first part also follows list order.
    virtual bool rewritesBeside() const { return false; }
    // The first part of a split rewrite: reads the page from `in` and returns the part in order.
    virtual RewriteInOrder rewriteAhead(const PageJob& job, TextReader& in, PageOutcome& outcome) {
        (void)job;
        (void)in;
        (void)outcome;
        return {};
    }
    // The page has been replaced and its folder flushed (not for a page whose new text is the
    // text it holds, which is left untouched: PageStatus::unchanged).
    virtual void replaced(const PageJob& job, PageOutcome& outcome) {
        (void)job;
        (void)outcome;
    }
    // The page's fate is known; called in list order for every page that is told.
    virtual void announce(const PageJob& job, const PageOutcome& outcome) = 0;
    // Asked after each page is told while stopping at the first failure: true ends the run
    // there, leaving the pages after it as they are.
    virtual bool stopsAfterPage() { return false; }
};

// Runs a page command over a list of selected pages. Each page is resolved (a selected link
// stands for the page it names), checked (folders are skipped, only regular files in a
// single-byte encoding are read), rewritten into its temporary file and replaced safely: a group
// of pages is flushed to the disk together, each is swapped in, then the folders are flushed.
// A page is only ever replaced by its complete, flushed new text; on any failure it stays as it
// was and its temporary file is gone. A page whose new text is byte for byte the text it holds
// is not replaced at all (PageStatus::unchanged): no backup, no new file, its times as they
// were. Each run has a BatchRun of its own (batch/batch_run.h).
class PageBatch {
  public:
    explicit PageBatch(BatchSetup setup);

    struct Result {
        std::vector<PageOutcome> outcomes; // in list order, of the pages that were told
        // The command ended early at a page it left as it is (stopAtFirstFailure).
        bool stoppedEarly = false;
        // The command asked to stop after a page (PageRewrite::stopsAfterPage).
        bool stoppedOnRequest = false;
        // The run was asked to stop (BatchSetup::stop): the pages not told are as they were.
        bool interrupted = false;
    };

    // A file error of a page, while stopping at the first failure, and a folder that cannot be
    // flushed are rethrown once the pages before them are in place and announced.
    Result run(const std::vector<std::filesystem::path>& pages, PageRewrite& command);

    // The new text of one selected page written to `out`, made as `run` makes it; no file is
    // changed. `outcome` takes the page as selected, its size before and, when the command
    // leaves the page as it is (the result is then false), the command's reason; what `out`
    // holds then is not the page's new text. Its status and size after are the caller's to set
    // once `out` is drained. A page that cannot be read is a FileError, as in `run`.
    bool rewriteInto(const std::filesystem::path& selected, PageRewrite& command, ByteWriter& out,
                     PageOutcome& outcome);
    // The new text of a page read once from `fd` (standard input), from where it stands, written
    // to `out`; the descriptor stays open. `name` stands for the page in errors and as the
    // command's selected entry, and the page counts as lying in `folder` (where its relative
    // links lead). Returns how many bytes were taken from `fd`.
    std::uint64_t rewriteStreamInto(int fd, const std::filesystem::path& name,
                                    const std::filesystem::path& folder, PageRewrite& command,
                                    ByteWriter& out);

  private:
    BatchSetup setup_;
};

} // namespace qb
