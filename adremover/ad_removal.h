#pragma once

#include "adremover/ad_block.h"
#include "cleaning/cleaning_command.h"

#include <cstddef>
#include <filesystem>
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
    std::string reason;                // why the block was not found or the page failed
    std::filesystem::path deletedFile; // the file the block named, when it was deleted
};

struct RemovalSetup {
    MessageSink* messages = nullptr;
    // The desktop ends the command at the first page without the block or failing; the command
    // line goes on with the next page.
    bool stopAtFirstFailure = true;
    // Pages whose new text is flushed to the disk together before they are swapped in. When
    // the command stops at the first failure, pages are replaced one at a time.
    std::size_t flushGroupSize = 1;
};

// The ad remover's command: cuts the advertising block out of each page in order, in place,
// keeping the previous text as page name + "~", and deletes the file that the block's first
// "src" names when it is a file of the page's own folder (see deletableFile), once the page has
// been replaced.
class AdRemoval {
  public:
    AdRemoval(AdMarkers markers, RemovalSetup setup);

    // `listHasEntries` false means the user's list is empty: only "Вы не выбрали файл!" is
    // shown. A page without the block shows "ОШИБКА ВВОДА!" and, when stopping at the first
    // failure, ends the command there without the closing message. When stopping at the first
    // failure, a failing page's error is rethrown after the pages before it are replaced.
    std::vector<RemovalOutcome> run(const std::vector<std::filesystem::path>& pages,
                                    bool listHasEntries = true);

  private:
    struct Entry;

    void prepare(Entry& entry);
    void commit(std::vector<Entry>& group, std::vector<RemovalOutcome>& outcomes);
    void deleteNamedFile(Entry& entry);
    void announce(const RemovalOutcome& outcome);
    void show(std::string_view text);

    AdMarkers markers_;
    RemovalSetup setup_;
};

// The outcome as the cleaning command's sinks know it: a page without the block counts as
// failed, with the missing marker as the reason.
PageOutcome asPageOutcome(const RemovalOutcome& outcome);

} // namespace qb
