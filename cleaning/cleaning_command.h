#pragma once

#include "cleaning/byte_writer.h"
#include "cleaning/progress_gauge.h"
#include "cleaning/selector_tables.h"
#include "cleaning/text_reader.h"
#include "style/cleaning_options.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class LinkProber;
class LinkReport;
class PendingReplacement;

enum class PageStatus { cleaned, skipped, failed };

struct PageOutcome {
    std::filesystem::path page;
    PageStatus status = PageStatus::failed;
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    std::string error; // why the page failed
};

// Where the command's messages go: the desktop shows each in a modal box, the command line
// prints or counts them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has read the message.
    virtual void showMessage(std::string_view text) = 0;
    // Called once per page when its fate is known, before its completion message.
    virtual void pageFinished(const PageOutcome& outcome) { (void)outcome; }
};

struct CommandSetup {
    std::filesystem::path reportPath;     // the link report, used while links are checked
    ProgressSink* progress = nullptr;
    MessageSink* messages = nullptr;
    LinkProber* prober = nullptr;         // needed while links are checked
    // The records of style override removal, kept for the whole run of the program; without
    // them the command keeps its own for as long as it lives.
    SelectorTables* tables = nullptr;
    // The desktop ends the command at the first failing page; the command line goes on.
    bool stopAtFirstFailure = true;
    // Pages whose new text is flushed to the disk together before they are swapped in.
    std::size_t flushGroupSize = 1;
};

// The apply command: cleans the selected pages in order, each in place, keeping the previous
// text as page name + "~".
class CleaningCommand {
public:
    CleaningCommand(const CleaningOptions& options, CommandSetup setup);
    ~CleaningCommand();

    // `listHasEntries` false means the user's list is empty: only "Вы не выбрали файл!" is
    // shown. With stopAtFirstFailure the first failure is rethrown after the pages before it
    // are replaced and the failing page's temporary file is removed.
    std::vector<PageOutcome> run(const std::vector<std::filesystem::path>& pages,
                                 bool listHasEntries = true);

    // Cleans one page into `out`, changing no file but the link report.
    void cleanInto(const std::filesystem::path& page, ByteWriter& out);

private:
    struct Entry;

    void startLinkReport(LinkReport& report);
    std::optional<PendingReplacement> prepare(const std::filesystem::path& page,
                                              LinkReport* report, PageOutcome& outcome);
    // Cleans `page` (the selected entry, or the page a selected link names) into `out`: the
    // first sweep and, while style overrides are removed, the second sweep, which reads the
    // first one's result from a temporary file in `intermediateFolder`. The link report's
    // heading names the page as the user selected it.
    void sweepPage(const std::filesystem::path& selected, const std::filesystem::path& page,
                   ByteWriter& out, LinkReport* report,
                   const std::filesystem::path& intermediateFolder);
    void firstSweep(ByteWriter& out, LinkReport* report, const std::filesystem::path& folder);
    void secondSweep(ByteWriter& out, const ParagraphChoice& choice);
    void commit(std::vector<Entry>& group, std::vector<PageOutcome>& outcomes);
    void announce(const PageOutcome& outcome);

    CleaningOptions options_;
    CommandSetup setup_;
    ProgressGauge gauge_;
    SelectorTables ownTables_;
    SelectorTables& tables_;
    TextReader in_;
    ByteWriter out_;
};

} // namespace qb
