#include "cleaning/cleaning_command.h"

#include "cleaning/first_sweep.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "cleaning/second_sweep.h"
#include "pageio/page_replace.h"

#include <utility>

namespace qb {

CleaningCommand::CleaningCommand(const CleaningOptions& options, CommandSetup setup)
    : options_(options), setup_(std::move(setup)), gauge_(setup_.progress),
      tables_(setup_.tables != nullptr ? *setup_.tables : ownTables_), batch_(setup_.batch) {}

CleaningCommand::~CleaningCommand() = default;

void CleaningCommand::startLinkReport() {
    if (!options_.checkLinks) {
        return;
    }
    const bool connected = setup_.prober != nullptr && setup_.prober->isConnected();
    if (setup_.messages != nullptr) {
        setup_.messages->showMessage(connected ? kConnectedMessage : kNotConnectedMessage);
    }
    report_ = std::make_unique<LinkReport>();
    report_->create(setup_.reportPath);
}

// Used where another failure is already on its way: that one matters more than the report's.
void CleaningCommand::closeLinkReport() noexcept {
    if (report_ != nullptr && report_->isOpen()) {
        try {
            report_->close();
        } catch (...) {
        }
    }
    report_.reset();
}

std::vector<PageOutcome> CleaningCommand::run(const std::vector<std::filesystem::path>& pages,
                                              bool listHasEntries) {
    if (!listHasEntries) {
        if (setup_.messages != nullptr) {
            setup_.messages->showMessage(kNoFileSelectedMessage);
        }
        return {};
    }
    startLinkReport();
    PageBatch::Result result;
    try {
        result = batch_.run(pages, *this);
    } catch (...) {
        gauge_.set(0);
        closeLinkReport();
        throw;
    }
    if (report_ != nullptr) {
        report_->close();
        report_.reset();
    }
    gauge_.set(0);
    return std::move(result.outcomes);
}

bool CleaningCommand::rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                              PageOutcome& outcome) {
    (void)outcome;
    if (report_ != nullptr) {
        report_->writeHeading(job.selected.string());
    }
    const std::filesystem::path folder = job.page.parent_path();
    if (!options_.removesStyleOverrides()) {
        firstSweep(in, out, folder);
        return true;
    }
    // The first sweep's result stays in memory while it is short; a longer one goes to a scratch
    // file, so that memory stays flat however large the page.
    std::filesystem::path intermediate;
    firstResult_.keepInMemory(setup_.firstResultMemory, [&](ByteWriter& spilled) {
        intermediate = intermediatePathFor(job.page, job.scratchFolder);
        createIntermediate(spilled, intermediate);
    });
    try {
        firstSweep(in, firstResult_, folder);
        in.close();
        const ParagraphChoice choice = tables_.prepareSecondSweep();
        if (firstResult_.inMemory()) {
            // The reader's previous buffer serves the next page's first result.
            firstResult_.adoptBuffer(intermediate_.openBytes(firstResult_.takeMemory(), job.page));
        } else {
            firstResult_.close();
            intermediate_.open(intermediate);
            // Open, the file is read to its end without its name; a failure later leaves nothing.
            discardTemporary(intermediate);
        }
        secondSweep(out, choice);
        // The page's new text goes to the disk while the intermediate file's memory is freed.
        out.flush();
        intermediate_.close();
    } catch (...) {
        firstResult_.abandon();
        if (!intermediate.empty()) {
            discardTemporary(intermediate);
        }
        throw;
    }
    return true;
}

void CleaningCommand::firstSweep(TextReader& in, ByteWriter& out,
                                 const std::filesystem::path& folder) {
    SweepState state(in, out, options_, gauge_);
    state.report = report_.get();
    state.prober = setup_.prober;
    state.pageFolder = folder;
    state.tables = &tables_;
    FirstSweep(state).run();
}

void CleaningCommand::secondSweep(ByteWriter& out, const ParagraphChoice& choice) {
    SweepState state(intermediate_, out, options_, gauge_);
    SecondSweep(state, tables_.usedSelectors, choice).run();
}

void CleaningCommand::announce(const PageJob& job, const PageOutcome& outcome) {
    (void)job;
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
    startLinkReport();
    try {
        PageOutcome outcome;
        batch_.rewriteInto(page, *this, out, outcome);
    } catch (...) {
        closeLinkReport();
        throw;
    }
    if (report_ != nullptr) {
        report_->close();
        report_.reset();
    }
}

} // namespace qb
