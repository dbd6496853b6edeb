#pragma once

#include "adremover/ad_block.h"
#include "batch/page_batch.h"
#include "batch/page_outcome.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qb {

enum class RemovalStatus {
    removed,       // the block is gone; the previous page is its backup
    blockNotFound, // a marker is missing: the input error path, the page is unchanged
    skipped,       // a folder
    failed,        // the page could not be read, written or replaced; it is unchanged
};

struct RemovalOutcome {
    std::filesystem::path page;
    RemovalStatus status = RemovalStatus::failed;
    std::exception_ptr error; // why the block was not found (MissingMarker) or the page failed
    // The file the block named, as it was named before it was moved to the trash; empty when it
    // was not (see AdRemoval).
    std::filesystem::path deletedFile;
    // cutInto: the file the block names that a run would move to the trash.
    std::filesystem::path fileToDelete;
};

// Why a page was left as it is: a marker of its block is missing. Each front end words it; what()
// is a plain English line for logs.
class MissingMarker : public std::runtime_error {
  public:
    MissingMarker(bool startMissing, const std::string& marker);
    // The start marker is missing (else the end marker, after the start).
    bool startMissing() const noexcept { return startMissing_; }
    // The missing marker's text, without its angle brackets.
    const std::string& marker() const noexcept { return marker_; }

  private:
    bool startMissing_;
    std::string marker_;
};

struct RemovalSetup {
    MessageSink* messages = nullptr;
    // The desktop ends the command at the first page without the block or failing; the command
    // line goes on with the next page.
    BatchSetup batch;
};

// The ad remover's command: cuts the advertising block out of each page in order, in place,
// keeping the previous text as page name + "~", and moves the file that the block's first "src"
// names to the trash (pageio/trash.h) when it is a file of the page's own folder that is no page
// (see deletableFile) and no page of the run still uses it (filesInUse: itself a page of the run,
// or named outside a page's block). The files go once the run's pages are in place, so that
// every page of the run is looked at as it then stands; a file no trash takes stays.
class AdRemoval : private PageRewrite {
  public:
    AdRemoval(AdMarkers markers, RemovalSetup setup);

    // `listHasEntries` false means the user's list is empty: only "Вы не выбрали файл!" is
    // shown. A page without the block shows "ОШИБКА ВВОДА!" and, when stopping at the first
    // failure, ends the command there without the closing message. When stopping at the first
    // failure, a failing page's error is rethrown after the pages before it are replaced.
    std::vector<RemovalOutcome> run(const std::vector<std::filesystem::path>& pages,
                                    bool listHasEntries = true);

    // Cuts the block out of one page into `out`, changing no file and deleting nothing. The
    // outcome is `removed`, with the file a run of `runPages` (the page alone when empty) would
    // move to the trash, judged as a run judges it over the pages as they stand now (each file
    // judged once per command), or `blockNotFound` with its reason (`out` then holds part of the
    // page only); a page that cannot be read is a FileError.
    RemovalOutcome cutInto(const std::filesystem::path& page, ByteWriter& out,
                           const std::vector<std::filesystem::path>& runPages = {});

  private:
    // What the cut of one page left for later: a missing marker, or the path the block named.
    struct PageCut {
        bool blockMissing = false;
        std::string namedPath;
        std::filesystem::path candidate; // the file the block named that may go, page in place
    };

    // PageRewrite: the block cut out of the page.
    bool rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                 PageOutcome& outcome) override;
    // The file the block named becomes a candidate once the page is in place.
    void replaced(const PageJob& job, PageOutcome& outcome) override;
    void announce(const PageJob& job, const PageOutcome& outcome) override;
    void show(Notice notice, std::string_view text);
    // Moves the candidates that no page of the run uses to the trash, and tells their outcomes.
    void trashUnusedFiles(const std::vector<std::filesystem::path>& pages) noexcept;

    AdMarkers markers_;
    RemovalSetup setup_;
    PageBatch batch_;
    std::vector<PageCut> cuts_; // by the pages' places in the list
    std::vector<RemovalOutcome> outcomes_;
    std::vector<std::size_t> outcomeOf_; // by the pages' places: the index in outcomes_
    // cutInto: whether each file judged was in use, so that a preview judges a file once.
    std::map<std::filesystem::path, bool> judged_;
};

} // namespace qb
