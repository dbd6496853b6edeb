#include "cleaning/cleaning_command.h"

#include "cleaning/first_sweep.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "cleaning/page_checks.h"
#include "cleaning/page_replace.h"
#include "cleaning/second_sweep.h"

#include <exception>
#include <sys/stat.h>

namespace qb {

// A page of the current flush group: its outcome so far and, when it was swept, its new text.
struct CleaningCommand::Entry {
    PageOutcome outcome;
    std::optional<PendingReplacement> replacement;
    bool swept = false;
};

CleaningCommand::CleaningCommand(const CleaningOptions& options, CommandSetup setup)
    : options_(options), setup_(std::move(setup)), gauge_(setup_.progress),
      tables_(setup_.tables != nullptr ? *setup_.tables : ownTables_) {}

CleaningCommand::~CleaningCommand() = default;

void CleaningCommand::startLinkReport(LinkReport& report) {
    const bool connected = setup_.prober != nullptr && setup_.prober->isConnected();
    if (setup_.messages != nullptr) {
        setup_.messages->showMessage(connected ? kConnectedMessage : kNotConnectedMessage);
    }
    report.create(setup_.reportPath);
}

std::vector<PageOutcome> CleaningCommand::run(const std::vector<std::filesystem::path>& pages,
                                              bool listHasEntries) {
    if (!listHasEntries) {
        if (setup_.messages != nullptr) {
            setup_.messages->showMessage(kNoFileSelectedMessage);
        }
        return {};
    }
    LinkReport report;
    LinkReport* reportOrNull = options_.checkLinks ? &report : nullptr;
    if (reportOrNull != nullptr) {
        startLinkReport(report);
    }
    std::vector<PageOutcome> outcomes;
    std::vector<Entry> group;
    const std::size_t groupSize = setup_.flushGroupSize == 0 ? 1 : setup_.flushGroupSize;
    try {
        for (const auto& page : pages) {
            Entry entry;
            entry.outcome.page = page;
            try {
                entry.replacement = prepare(page, reportOrNull, entry.outcome);
            } catch (const std::exception& e) {
                if (setup_.stopAtFirstFailure) {
                    commit(group, outcomes);
                    throw;
                }
                entry.outcome.status = PageStatus::failed;
                entry.outcome.error = e.what();
            }
            group.push_back(std::move(entry));
            if (group.size() >= groupSize) {
                commit(group, outcomes);
            }
        }
        commit(group, outcomes);
    } catch (...) {
        gauge_.set(0);
        if (report.isOpen()) {
            try {
                report.close();
            } catch (...) {
                // The failure being reported matters more than the report's own.
            }
        }
        throw;
    }
    if (report.isOpen()) {
        report.close();
    }
    gauge_.set(0);
    return outcomes;
}

std::optional<PendingReplacement> CleaningCommand::prepare(const std::filesystem::path& page,
                                                           LinkReport* report,
                                                           PageOutcome& outcome) {
    // A selected link stands for the page it names, which is cleaned in its own folder.
    const PageTarget target = resolvePage(page);
    if (S_ISDIR(target.status.st_mode)) {
        outcome.status = PageStatus::skipped;
        return std::nullopt;
    }
    requireRegularFile(page, target.status);
    outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);

    createTemporaryFor(out_, target.path, target.status);
    const auto temp = temporaryPathFor(target.path);
    try {
        sweepPage(page, target.path, out_, report, target.path.parent_path());
        outcome.bytesAfter = out_.bytesWritten();
        return PendingReplacement(target.path, temp, out_.release(), target.status);
    } catch (...) {
        out_.abandon();
        discardTemporary(temp);
        throw;
    }
}

void CleaningCommand::sweepPage(const std::filesystem::path& selected,
                                const std::filesystem::path& page, ByteWriter& out,
                                LinkReport* report,
                                const std::filesystem::path& intermediateFolder) {
    if (report != nullptr) {
        report->writeHeading(selected.string());
    }
    in_.open(page);
    refuseWideEncoding(page, in_);
    if (!options_.removesStyleOverrides()) {
        firstSweep(out, report, page.parent_path());
        in_.close();
        return;
    }
    const auto intermediate = intermediatePathFor(page, intermediateFolder);
    ByteWriter firstResult;
    createIntermediate(firstResult, intermediate);
    try {
        firstSweep(firstResult, report, page.parent_path());
        firstResult.close();
        in_.close();
        const ParagraphChoice choice = tables_.prepareSecondSweep();
        in_.open(intermediate);
        // Open, the file is read to its end without its name; a failure later leaves nothing.
        discardTemporary(intermediate);
        secondSweep(out, choice);
        // The page's new text goes to the disk while the intermediate file's memory is freed.
        out.flush();
        in_.close();
    } catch (...) {
        firstResult.abandon();
        discardTemporary(intermediate);
        throw;
    }
}

void CleaningCommand::firstSweep(ByteWriter& out, LinkReport* report,
                                 const std::filesystem::path& folder) {
    SweepState state(in_, out, options_, gauge_);
    state.report = report;
    state.prober = setup_.prober;
    state.pageFolder = folder;
    state.tables = &tables_;
    FirstSweep(state).run();
}

void CleaningCommand::secondSweep(ByteWriter& out, const ParagraphChoice& choice) {
    SweepState state(in_, out, options_, gauge_);
    SecondSweep(state, tables_.usedSelectors, choice).run();
}

void CleaningCommand::commit(std::vector<Entry>& group, std::vector<PageOutcome>& outcomes) {
    std::vector<PendingReplacement> pending;
    for (auto& entry : group) {
        entry.swept = entry.replacement.has_value();
        if (entry.swept) {
            pending.push_back(std::move(*entry.replacement));
            entry.replacement.reset();
        }
    }
    flushTogether(pending);
    std::size_t next = 0;
    std::exception_ptr stopFailure;
    for (auto& entry : group) {
        if (entry.swept) {
            PendingReplacement& replacement = pending[next++];
            if (stopFailure) {
                replacement.discard();
                continue;
            }
            try {
                replacement.flush();
                replacement.swapIn();
                entry.outcome.status = PageStatus::cleaned;
            } catch (const std::exception& e) {
                replacement.discard();
                entry.outcome.status = PageStatus::failed;
                entry.outcome.error = e.what();
                if (setup_.stopAtFirstFailure) {
                    stopFailure = std::current_exception();
                    continue;
                }
            }
        }
        if (!stopFailure) {
            announce(entry.outcome);
            outcomes.push_back(entry.outcome);
        }
    }
    // The pages are in place and announced; a folder that cannot be flushed ends the command
    // with its error, since the disk has just failed under the pages.
    std::exception_ptr folderFailure;
    try {
        flushFolders(pending);
    } catch (...) {
        folderFailure = std::current_exception();
    }
    group.clear();
    if (stopFailure) {
        std::rethrow_exception(stopFailure);
    }
    if (folderFailure) {
        std::rethrow_exception(folderFailure);
    }
}

void CleaningCommand::announce(const PageOutcome& outcome) {
    if (outcome.status != PageStatus::cleaned) {
        if (setup_.messages != nullptr) {
            setup_.messages->pageFinished(outcome);
        }
        return;
    }
    gauge_.set(100);
    if (setup_.messages != nullptr) {
        setup_.messages->pageFinished(outcome);
        setup_.messages->showMessage(kOperationDoneMessage);
    }
    gauge_.set(0);
}

void CleaningCommand::cleanInto(const std::filesystem::path& page, ByteWriter& out) {
    LinkReport report;
    LinkReport* reportOrNull = options_.checkLinks ? &report : nullptr;
    if (reportOrNull != nullptr) {
        startLinkReport(report);
    }
    const PageTarget target = resolvePage(page);
    requireRegularFile(page, target.status);
    sweepPage(page, target.path, out, reportOrNull, std::filesystem::temp_directory_path());
    if (reportOrNull != nullptr) {
        report.close();
    }
}

} // namespace qb
