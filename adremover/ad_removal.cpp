#include "adremover/ad_removal.h"

#include "adremover/ad_texts.h"
#include "adremover/deletable_file.h"
#include "fileops/file_ops.h"
#include "pageio/page_checks.h"

#include <utility>

namespace qb {

MissingMarker::MissingMarker(bool startMissing, const std::string& marker)
    : std::runtime_error(std::string(startMissing ? "no block start " : "no block end ") + "\"<" +
                         marker + ">\""),
      startMissing_(startMissing), marker_(marker) {}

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
    if (!batch_.run(pages, *this).stoppedEarly) {
        show(Notice::adsRemoved, kAdsRemovedMessage);
    }
    return std::move(outcomes_);
}

RemovalOutcome AdRemoval::cutInto(const std::filesystem::path& page, ByteWriter& out) {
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
            removal.fileToDelete = *file;
        }
    }
    return removal;
}

bool AdRemoval::rewrite(const PageJob& job, TextReader& in, ByteWriter& out, PageOutcome& outcome) {
    const BlockCut cut = cutAdBlock(in, out, markers_);
    if (cut.result != BlockSearch::cut) {
        const bool startMissing = cut.result == BlockSearch::startMissing;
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
        if (fileops::unlink(file->c_str()) == 0) {
            cut.deletedFile = *file;
        }
    }
}

void AdRemoval::announce(const PageJob& job, const PageOutcome& outcome) {
    const PageCut& cut = cuts_[job.index];
    RemovalOutcome removal;
    removal.page = outcome.page;
    removal.error = outcome.error;
    removal.deletedFile = cut.deletedFile;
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
