#include "adremover/ad_removal.h"

#include "adremover/ad_texts.h"
#include "adremover/deletable_file.h"
#include "adremover/file_use.h"
#include "pageio/page_checks.h"
#include "pageio/trash.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qb {

// With the marker text "!-- ADV BEGIN --" missing at the start, what() reads: no block start "<!--
// ADV BEGIN -->".
MissingMarker::MissingMarker(bool startMissing, const std::string& marker)
    : std::runtime_error(std::string(startMissing ? "no block start " : "no block end ") + "\"<" +
                         marker + ">\""),
      startMissing_(startMissing), marker_(marker) {}

// batch_ is built from setup_, not from the parameter, so setup_ must stay declared before batch_.
AdRemoval::AdRemoval(AdMarkers markers, RemovalSetup setup)
    : markers_(std::move(markers)), setup_(setup), batch_(setup_.batch) {}

std::vector<RemovalOutcome> AdRemoval::run(const std::vector<std::filesystem::path>& pages,
                                           bool listHasEntries) {
    if (!listHasEntries) {
        show(Notice::noFileSelected, kNoFileSelectedMessage);
        return {};
    }
    cuts_.assign(pages.size(), PageCut{});
    outcomes_.clear();
    outcomeOf_.assign(pages.size(), pages.size());
    bool stoppedEarly = false;
    try {
        stoppedEarly = batch_.run(pages, *this).stoppedEarly;
    } catch (...) {
        trashUnusedFiles(pages);
        throw;
    }
    trashUnusedFiles(pages);
    if (!stoppedEarly) {
        show(Notice::adsRemoved, kAdsRemovedMessage);
    }
    return std::move(outcomes_);
}

void AdRemoval::trashUnusedFiles(const std::vector<std::filesystem::path>& pages) noexcept {
    std::vector<std::filesystem::path> candidates;
    for (const PageCut& cut : cuts_) {
        if (!cut.candidate.empty() &&
            std::ranges::find(candidates, cut.candidate) == candidates.end()) {
            candidates.push_back(cut.candidate);
        }
    }
    if (candidates.empty()) {
        return;
    }
    std::set<std::filesystem::path> used;
    try {
        used = filesInUse(pages, candidates, markers_);
    } catch (...) {
        return; // nothing can be told: every file stays
    }
    std::set<std::filesystem::path> trashed;
    for (std::size_t i = 0; i < cuts_.size(); ++i) {
        const std::filesystem::path& file = cuts_[i].candidate;
        if (file.empty() || used.contains(file) || trashed.contains(file)) {
            continue;
        }
        try {
            moveToTrash(file);
        } catch (...) {
            continue; // the file is a convenience to remove: it stays, and the page is done
        }
        trashed.insert(file);
        if (outcomeOf_[i] < outcomes_.size()) {
            outcomes_[outcomeOf_[i]].deletedFile = file;
        }
    }
}

RemovalOutcome AdRemoval::cutInto(const std::filesystem::path& page, ByteWriter& out,
                                  const std::vector<std::filesystem::path>& runPages) {
    cuts_.assign(1, PageCut{});
    PageOutcome outcome;
    RemovalOutcome removal;
    removal.page = page;
    if (!batch_.rewriteInto(page, *this, out, outcome)) {
        removal.status = RemovalStatus::blockNotFound;
        removal.error = outcome.error;
        return removal;
    }
    removal.status = RemovalStatus::removed;
    const std::string& namedPath = cuts_.front().namedPath;
    if (!namedPath.empty()) {
        // The file is looked for beside the page that a selected link names, as in a run.
        if (const auto file = deletableFile(resolvePage(page).path, namedPath)) {
            auto [known, added] = judged_.try_emplace(*file, true);
            if (added) {
                const std::vector<std::filesystem::path> pages =
                    runPages.empty() ? std::vector<std::filesystem::path>{page} : runPages;
                known->second = filesInUse(pages, {*file}, markers_).contains(*file);
            }
            if (!known->second) {
                removal.fileToDelete = *file;
            }
        }
    }
    return removal;
}

bool AdRemoval::rewrite(const PageJob& job, TextReader& in, ByteWriter& out, PageOutcome& outcome) {
    const BlockCut cut = cutAdBlock(in, out, markers_);
    if (cut.result != BlockSearch::cut) {
        const bool startMissing = cut.result == BlockSearch::startMissing;
        // The error is stored rather than thrown, so the reason travels in the outcome while false
        // reports the failure.
        outcome.error = std::make_exception_ptr(
            MissingMarker(startMissing, startMissing ? markers_.startText : markers_.endText));
        cuts_[job.index].blockMissing = true;
        return false;
    }
    cuts_[job.index].namedPath = cut.namedPath;
    return true;
}

// The file is a convenience to remove; the page is replaced whether or not it goes.
void AdRemoval::replaced(const PageJob& job, PageOutcome& outcome) {
    (void)outcome;
    PageCut& cut = cuts_[job.index];
    if (cut.namedPath.empty()) {
        return;
    }
    if (const auto file = deletableFile(job.page, cut.namedPath)) {
        cut.candidate = *file;
    }
}

void AdRemoval::announce(const PageJob& job, const PageOutcome& outcome) {
    const PageCut& cut = cuts_[job.index];
    RemovalOutcome removal;
    removal.page = outcome.page;
    removal.error = outcome.error;
    switch (outcome.status) {
    case PageStatus::cleaned:
    case PageStatus::unchanged: // never so: a cut block takes its markers with it
        removal.status = RemovalStatus::removed;
        break;
    case PageStatus::skipped:
        removal.status = RemovalStatus::skipped;
        break;
    case PageStatus::failed:
        removal.status = cut.blockMissing ? RemovalStatus::blockNotFound : RemovalStatus::failed;
        break;
    }
    outcomeOf_[job.index] = outcomes_.size();
    outcomes_.push_back(removal);
    if (setup_.messages == nullptr) {
        return;
    }
    setup_.messages->pageFinished(outcome);
    if (removal.status == RemovalStatus::blockNotFound) {
        setup_.messages->showNotice(Notice::inputError, kInputErrorMessage);
    }
}

void AdRemoval::show(Notice notice, std::string_view text) {
    if (setup_.messages != nullptr) {
        setup_.messages->showNotice(notice, text);
    }
}

} // namespace qb
