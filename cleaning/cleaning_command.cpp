#include "cleaning/cleaning_command.h"

#include "cleaning/first_sweep.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "cleaning/page_checks.h"
#include "cleaning/page_replace.h"
#include "cleaning/second_sweep.h"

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
    const struct stat st = statusOfPage(page);
    if (S_ISDIR(st.st_mode)) {
        outcome.status = PageStatus::skipped;
        return std::nullopt;
    }
    requireRegularFile(page, st);
    outcome.bytesBefore = static_cast<std::uint64_t>(st.st_size);

    createTemporaryFor(out_, page, st);
    const auto temp = temporaryPathFor(page);
    try {
        sweepPage(page, out_, report, page.parent_path());
        outcome.bytesAfter = out_.bytesWritten();
        return PendingReplacement(page, temp, out_.release());
    } catch (...) {
        out_.abandon();
        discardTemporary(temp);
        throw;
    }
}

void CleaningCommand::sweepPage(const std::filesystem::path& page, ByteWriter& out,
                                LinkReport* report, const std::filesystem::path& intermediateFolder) {
    if (report != nullptr) {
        report->writeHeading(page.string());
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
        secondSweep(out, choice);
        in_.close();
    } catch (...) {
        firstResult.abandon();
        discardTemporary(intermediate);
        throw;
    }
    discardTemporary(intermediate);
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
    flushFolders(pending);
    group.clear();
    if (stopFailure) {
        std::rethrow_exception(stopFailure);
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
    const struct stat st = statusOfPage(page);
    requireRegularFile(page, st);
    sweepPage(page, out, reportOrNull, std::filesystem::temp_directory_path());
    if (reportOrNull != nullptr) {
        report.close();
    }
}

} // namespace qb
