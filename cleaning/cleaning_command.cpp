#include "cleaning/cleaning_command.h"

#include "cleaning/first_sweep.h"
#include "cleaning/link_report.h"
#include "cleaning/messages.h"
#include "cleaning/second_sweep.h"
#include "pageio/page_replace.h"

#include <exception>
#include <memory>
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
        if (connected) {
            setup_.messages->showNotice(Notice::connected, kConnectedMessage);
        } else {
            setup_.messages->showNotice(Notice::notConnected, kNotConnectedMessage);
        }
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
            setup_.messages->showNotice(Notice::noFileSelected, kNoFileSelectedMessage);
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
    if (splitsRewrite()) {
        rewriteAhead(job, in, outcome)()(out);
        return true;
    }
    writeReportHeading(job);
    // Without second sweeps the command reads no class records of its own; the caller's are
    // kept for its later commands.
    firstSweep(in, out, job.page.parent_path(), setup_.tables);
    return true;
}

void CleaningCommand::writeReportHeading(const PageJob& job) {
    if (report_ != nullptr) {
        report_->writeHeading(job.selected.string());
    }
}

// The first sweep, with the page's classes recorded apart. The part in order takes them into the
// tables as they would have gone had they been recorded there (the part that failed too, as far
// as it got), readies the tables for the second sweep once the page was swept whole, and returns
// the second sweep.
PageRewrite::RewriteInOrder CleaningCommand::rewriteAhead(const PageJob& job, TextReader& in,
                                                          PageOutcome& outcome) {
    (void)outcome;
    writeReportHeading(job);
    auto records = std::make_shared<SelectorTables>();
    bool sweptWhole = false;
    std::shared_ptr<TextReader> firstResult;
    std::exception_ptr failure;
    try {
        firstResult = firstSweepAside(job, in, *records, sweptWhole);
    } catch (...) {
        failure = std::current_exception();
    }
    return [this, records, sweptWhole, failure, firstResult]() -> RewriteRest {
        tables_.absorb(*records);
        if (!sweptWhole) {
            std::rethrow_exception(failure);
        }
        const ParagraphChoice choice = tables_.prepareSecondSweep();
        if (failure) {
            std::rethrow_exception(failure);
        }
        return secondSweepOver(firstResult, choice);
    };
}

// The second sweep over the first one's result, against the tables as they stand now.
PageRewrite::RewriteRest CleaningCommand::secondSweepOver(std::shared_ptr<TextReader> firstResult,
                                                          const ParagraphChoice& choice) {
    const UsedSelectorsView used = tables_.usedSelectors.frozen();
    return [this, firstResult, choice, used](ByteWriter& out) {
        // The gauge follows the first sweeps; the second does not move it.
        ProgressGauge unseen;
        SweepState state(*firstResult, out, options_, unseen);
        SecondSweep(state, used, choice).run();
        // The page's new text goes to the disk while the first result's memory is freed.
        out.flush();
        firstResult->close();
        // The bytes read go back for a later page's first result.
        std::vector<char> spare = firstResult->openBytes({}, {});
        const std::lock_guard lock(spareMutex_);
        spareBuffers_.push_back(std::move(spare));
    };
}

// The first sweep's result stays in memory while it is short; a longer one goes to a scratch
// file, so that memory stays flat however large the page. The page's classes go to `records`;
// `sweptWhole` tells that the page was read to its end. Returns a reader of the result: the
// page's own, since pages in flight each have one; reading bytes held in memory, it needs no
// buffer of its own.
std::shared_ptr<TextReader> CleaningCommand::firstSweepAside(const PageJob& job, TextReader& in,
                                                             SelectorTables& records,
                                                             bool& sweptWhole) {
    ByteWriter result(1);
    {
        const std::lock_guard lock(spareMutex_);
        if (!spareBuffers_.empty()) {
            result.adoptBuffer(std::move(spareBuffers_.back()));
            spareBuffers_.pop_back();
        }
    }
    std::filesystem::path intermediate;
    result.keepInMemory(setup_.firstResultMemory, [&](ByteWriter& spilled) {
        intermediate = intermediatePathFor(job.page, job.scratchFolder);
        createIntermediate(spilled, intermediate);
    });
    try {
        firstSweep(in, result, job.page.parent_path(), &records);
        in.close();
        sweptWhole = true;
        auto reader =
            std::make_shared<TextReader>(result.inMemory() ? 1 : TextReader::kDefaultBufferSize);
        if (result.inMemory()) {
            reader->openBytes(result.takeMemory(), job.page);
        } else {
            result.close();
            reader->open(intermediate);
            // Open, the file is read to its end without its name; a failure later leaves nothing.
            discardTemporary(intermediate);
        }
        return reader;
    } catch (...) {
        result.abandon();
        if (!intermediate.empty()) {
            discardTemporary(intermediate);
        }
        throw;
    }
}

void CleaningCommand::firstSweep(TextReader& in, ByteWriter& out,
                                 const std::filesystem::path& folder, SelectorTables* records) {
    // A gauge nobody watches is kept per sweep, so that sweeps on several threads share nothing.
    ProgressGauge unwatched;
    ProgressGauge& gauge = setup_.progress != nullptr ? gauge_ : unwatched;
    // The gauge climbs with the share of the page read, and lets go of the page afterwards.
    const std::unique_ptr<ProgressGauge, void (*)(ProgressGauge*)> following(
        &gauge, [](ProgressGauge* followed) { followed->follow(nullptr); });
    gauge.follow(&in);
    SweepState state(in, out, options_, gauge);
    state.report = report_.get();
    state.prober = setup_.prober;
    state.pageFolder = folder;
    state.tables = records;
    FirstSweep(state).run();
}

void CleaningCommand::announce(const PageJob& job, const PageOutcome& outcome) {
    (void)job;
    // A page that is its cleaned text already is told as one replaced, without a backup.
    if (!holdsNewText(outcome.status)) {
        if (setup_.messages != nullptr) {
            setup_.messages->pageFinished(outcome);
        }
        return;
    }
    gauge_.set(100);
    if (setup_.messages != nullptr) {
        setup_.messages->pageFinished(outcome);
        setup_.messages->showNotice(Notice::operationDone, kOperationDoneMessage);
    }
    gauge_.set(0);
}

std::uint64_t CleaningCommand::cleanInto(const std::filesystem::path& page, ByteWriter& out) {
    PageOutcome outcome;
    cleanOnce([&] { batch_.rewriteInto(page, *this, out, outcome); });
    return outcome.bytesBefore;
}

std::uint64_t CleaningCommand::cleanStreamInto(int fd, const std::filesystem::path& name,
                                               const std::filesystem::path& folder,
                                               ByteWriter& out) {
    std::uint64_t taken = 0;
    cleanOnce([&] { taken = batch_.rewriteStreamInto(fd, name, folder, *this, out); });
    return taken;
}

void CleaningCommand::cleanOnce(const std::function<void()>& clean) {
    startLinkReport();
    try {
        clean();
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
