#pragma once

#include "batch/page_batch.h"
#include "batch/page_outcome.h"
#include "batch/progress_gauge.h"
#include "cleaning/selector_tables.h"
#include "options/cleaning_options.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class LinkProber;
class LinkReport;

struct CommandSetup {
    std::filesystem::path reportPath; // the link report, used while links are checked
    ProgressSink* progress = nullptr;
    MessageSink* messages = nullptr;
    LinkProber* prober = nullptr; // needed while links are checked
    // The records of style override removal, kept for the whole run of the program; without
    // them the command keeps its own for as long as it lives.
    SelectorTables* tables = nullptr;
    // The desktop ends the command at the first failing page; the command line goes on.
    BatchSetup batch;
    // While style overrides are removed, a page's first sweep result is kept in memory up to
    // this many bytes, and goes to a scratch file beyond.
    std::size_t firstResultMemory = 4u << 20;
};

// The apply command: cleans the selected pages in order, each in place, keeping the previous
// text as page name + "~".
class CleaningCommand : private PageRewrite {
  public:
    CleaningCommand(const CleaningOptions& options, CommandSetup setup);
    ~CleaningCommand() override;

    // `listHasEntries` false means the user's list is empty: only "Вы не выбрали файл!" is
    // shown. When stopping at the first failure, the first failure is rethrown after the pages
    // before it are replaced and the failing page's temporary file is removed.
    std::vector<PageOutcome> run(const std::vector<std::filesystem::path>& pages,
                                 bool listHasEntries = true);

    // Cleans one page into `out`, changing no file but the link report. Pages cleaned one after
    // another by one command share their style override records, as the pages of `run` do.
    // Returns the page's size before, as it was when the page was read.
    std::uint64_t cleanInto(const std::filesystem::path& page, ByteWriter& out);
    // The same for a page read from `fd` (standard input), as PageBatch::rewriteStreamInto:
    // `name` stands for it, its links lead from `folder`. Returns the bytes taken from `fd`.
    std::uint64_t cleanStreamInto(int fd, const std::filesystem::path& name,
                                  const std::filesystem::path& folder, ByteWriter& out);

  private:
    // PageRewrite: the first sweep and, while style overrides are removed, the second sweep,
    // which reads the first one's result from memory or, for a long one, a scratch file. The link
    // report's heading names the page as the user selected it.
    bool rewrite(const PageJob& job, TextReader& in, ByteWriter& out,
                 PageOutcome& outcome) override;
    void announce(const PageJob& job, const PageOutcome& outcome) override;
    // The user may stop the run in answer to a page's message.
    bool stopsAfterPage() override {
        return setup_.messages != nullptr && setup_.messages->stopAsked();
    }
    // While style overrides are removed, a page's first sweep records its classes apart; they
    // join the tables in list order, and its second sweep reads a frozen view of the tables as
    // they then stand, beside the next pages.
    bool splitsRewrite() const override { return options_.removesStyleOverrides(); }
    // Pages share the gauge while it is shown, the link report and the prober while links are
    // checked, and the caller's class records.
    bool rewritesBeside() const override {
        return setup_.progress == nullptr && !options_.checkLinks &&
               (splitsRewrite() || setup_.tables == nullptr);
    }
    RewriteInOrder rewriteAhead(const PageJob& job, TextReader& in, PageOutcome& outcome) override;

    void startLinkReport();
    // Runs `clean` (one page written elsewhere) with the link report open around it.
    void cleanOnce(const std::function<void()>& clean);
    void closeLinkReport() noexcept;
    void writeReportHeading(const PageJob& job);
    std::shared_ptr<TextReader> firstSweepAside(const PageJob& job, TextReader& in,
                                                SelectorTables& records, bool& sweptWhole);
    void firstSweep(TextReader& in, ByteWriter& out, const std::filesystem::path& folder,
                    SelectorTables* records);
    RewriteRest secondSweepOver(std::shared_ptr<TextReader> firstResult,
                                const ParagraphChoice& choice);

    CleaningOptions options_;
    CommandSetup setup_;
    ProgressGauge gauge_;
    SelectorTables ownTables_;
    SelectorTables& tables_;
    PageBatch batch_;
    std::unique_ptr<LinkReport> report_; // open while a command that checks links runs
    // Buffers of first results that a second sweep has finished reading, for the next pages'
    // first results.
    std::mutex spareMutex_;
    std::vector<std::vector<char>> spareBuffers_;
};

} // namespace qb
