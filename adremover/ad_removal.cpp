#include "adremover/ad_removal.h"

#include "adremover/deletable_file.h"
#include "cleaning/byte_writer.h"
#include "cleaning/file_ops.h"
#include "cleaning/messages.h"
#include "cleaning/page_checks.h"
#include "cleaning/page_replace.h"
#include "cleaning/text_reader.h"

#include <exception>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace qb {

namespace {

// The marker as the window shows it, between its "<" and ">" labels.
std::string shownMarker(const std::string& text) {
    return "\"<" + text + ">\"";
}

std::string missingMarkerReason(BlockSearch result, const AdMarkers& markers) {
    if (result == BlockSearch::startMissing) {
        return "нет начала блока " + shownMarker(markers.startText);
    }
    return "нет конца блока " + shownMarker(markers.endText);
}

} // namespace

// A page of the current flush group: its outcome so far and, when its block was cut, its new
// text and the path the block named.
struct AdRemoval::Entry {
    RemovalOutcome outcome;
    std::optional<PendingReplacement> replacement;
    std::string namedPath;
    std::filesystem::path realPage; // the page itself, also when a link to it was selected
};

AdRemoval::AdRemoval(AdMarkers markers, RemovalSetup setup)
    : markers_(std::move(markers)), setup_(setup) {}

std::vector<RemovalOutcome> AdRemoval::run(const std::vector<std::filesystem::path>& pages,
                                           bool listHasEntries) {
    if (!listHasEntries) {
        show(kNoFileSelectedMessage);
        return {};
    }
    const bool stop = setup_.stopAtFirstFailure;
    const std::size_t groupSize = stop || setup_.flushGroupSize == 0 ? 1 : setup_.flushGroupSize;
    std::vector<RemovalOutcome> outcomes;
    std::vector<Entry> group;
    for (const auto& page : pages) {
        Entry entry;
        entry.outcome.page = page;
        try {
            prepare(entry);
        } catch (const std::exception& e) {
            if (stop) {
                commit(group, outcomes);
                throw;
            }
            entry.outcome.status = RemovalStatus::failed;
            entry.outcome.reason = e.what();
        }
        const bool inputError = entry.outcome.status == RemovalStatus::blockNotFound;
        group.push_back(std::move(entry));
        if (group.size() >= groupSize) {
            commit(group, outcomes);
        }
        if (inputError && stop) {
            return outcomes;
        }
    }
    commit(group, outcomes);
    show(kAdsRemovedMessage);
    return outcomes;
}

// Cuts the block into the page's temporary file. The page is opened and checked before the
// temporary file is created; a page without the block leaves no temporary file behind. A selected
// link stands for the page it names, which is rewritten in its own folder.
void AdRemoval::prepare(Entry& entry) {
    const PageTarget target = resolvePage(entry.outcome.page);
    if (S_ISDIR(target.status.st_mode)) {
        entry.outcome.status = RemovalStatus::skipped;
        return;
    }
    requireRegularFile(entry.outcome.page, target.status);
    const std::filesystem::path& page = target.path;
    TextReader in;
    in.open(page);
    refuseWideEncoding(page, in);

    ByteWriter out;
    createTemporaryFor(out, page, target.status);
    const auto temp = temporaryPathFor(page);
    try {
        const BlockCut cut = cutAdBlock(in, out, markers_);
        in.close();
        if (cut.result != BlockSearch::cut) {
            out.abandon();
            discardTemporary(temp);
            entry.outcome.status = RemovalStatus::blockNotFound;
            entry.outcome.reason = missingMarkerReason(cut.result, markers_);
            return;
        }
        entry.namedPath = cut.namedPath;
        entry.realPage = page;
        entry.replacement.emplace(page, temp, out.release(), target.status);
    } catch (...) {
        out.abandon();
        discardTemporary(temp);
        throw;
    }
}

// Swaps in the group's new pages, then deletes the files their blocks named, and announces the
// pages in order. A file is deleted only for a page that has been replaced.
void AdRemoval::commit(std::vector<Entry>& group, std::vector<RemovalOutcome>& outcomes) {
    std::vector<PendingReplacement> pending;
    std::vector<Entry*> cut;
    for (auto& entry : group) {
        if (entry.replacement) {
            pending.push_back(std::move(*entry.replacement));
            entry.replacement.reset();
            cut.push_back(&entry);
        }
    }
    flushTogether(pending);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        RemovalOutcome& outcome = cut[i]->outcome;
        try {
            pending[i].flush();
            pending[i].swapIn();
            outcome.status = RemovalStatus::removed;
        } catch (const std::exception& e) {
            pending[i].discard();
            if (setup_.stopAtFirstFailure) {
                // Replaced one at a time: this page is the group's only one.
                group.clear();
                throw;
            }
            outcome.status = RemovalStatus::failed;
            outcome.reason = e.what();
        }
    }
    // A folder that cannot be flushed ends the command with its error once its pages, which are
    // in place, have been announced; the files their blocks named are then kept, since after a
    // crash the old pages that name them could come back.
    std::exception_ptr folderFailure;
    try {
        flushFolders(pending);
    } catch (...) {
        folderFailure = std::current_exception();
    }
    for (auto& entry : group) {
        if (!folderFailure && entry.outcome.status == RemovalStatus::removed &&
            !entry.namedPath.empty()) {
            deleteNamedFile(entry);
        }
        announce(entry.outcome);
        outcomes.push_back(entry.outcome);
    }
    group.clear();
    if (folderFailure) {
        std::rethrow_exception(folderFailure);
    }
}

// The file is a convenience to remove; the page is replaced whether or not it goes.
void AdRemoval::deleteNamedFile(Entry& entry) {
    if (const auto file = deletableFile(entry.realPage, entry.namedPath)) {
        if (fileops::unlink(file->c_str()) == 0) {
            entry.outcome.deletedFile = *file;
        }
    }
}

void AdRemoval::announce(const RemovalOutcome& outcome) {
    if (setup_.messages == nullptr) {
        return;
    }
    setup_.messages->pageFinished(asPageOutcome(outcome));
    if (outcome.status == RemovalStatus::blockNotFound) {
        setup_.messages->showMessage(kInputErrorMessage);
    }
}

void AdRemoval::show(std::string_view text) {
    if (setup_.messages != nullptr) {
        setup_.messages->showMessage(text);
    }
}

PageOutcome asPageOutcome(const RemovalOutcome& outcome) {
    PageOutcome page;
    page.page = outcome.page;
    switch (outcome.status) {
    case RemovalStatus::removed:
        page.status = PageStatus::cleaned;
        break;
    case RemovalStatus::skipped:
        page.status = PageStatus::skipped;
        break;
    case RemovalStatus::blockNotFound:
    case RemovalStatus::failed:
        page.status = PageStatus::failed;
        page.error = outcome.reason;
        break;
    }
    return page;
}

} // namespace qb
