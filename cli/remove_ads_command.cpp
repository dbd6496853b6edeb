#include "cli/remove_ads_command.h"

#include "adremover/ad_removal.h"
#include "cli/error_texts.h"
#include "cli/preview.h"

#include <iostream>
#include <string>

namespace qb::cli {

namespace {

// Pages whose new text is flushed to the disk together: one flush per group, not per page.
constexpr std::size_t kFlushGroupSize = 64;

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One line on standard error per page that was not freed of its block, as it happens. The
// command's notices (the input error, the closing message) are what these lines and the summary
// stand for.
class RemovalReport : public MessageSink {
  public:
    void showMessage(std::string_view text) override { std::cerr << text << '\n'; }
    void showNotice(Notice notice, std::string_view text) override {
        (void)text;
        if (const std::string_view english = noticeText(notice); !english.empty()) {
            std::cerr << english << '\n';
        }
    }
    void pageFinished(const PageOutcome& outcome) override {
        if (outcome.status == PageStatus::skipped) {
            // The command skips folders; named on a command line, a folder is a mistake.
            std::cerr << pageLine(outcome.page, "is a folder, not a regular file") << '\n';
        } else if (outcome.status == PageStatus::failed) {
            std::cerr << pageLine(outcome.page, errorText(outcome.error, outcome.page)) << '\n';
        }
    }
};

void printSummary(const std::vector<RemovalOutcome>& outcomes) {
    std::size_t removed = 0;
    std::size_t notFound = 0;
    std::size_t failed = 0;
    std::size_t deleted = 0;
    for (const RemovalOutcome& outcome : outcomes) {
        switch (outcome.status) {
        case RemovalStatus::removed:
            ++removed;
            break;
        case RemovalStatus::blockNotFound:
            ++notFound;
            break;
        case RemovalStatus::skipped:
        case RemovalStatus::failed:
            ++failed;
            break;
        }
        if (!outcome.deletedFile.empty()) {
            ++deleted;
        }
    }
    std::cerr << "block removed from " << counted(removed, "page", "pages") << ", " << notFound
              << " without the block, " << failed << " failed; "
              << counted(deleted, "file", "files") << " deleted\n";
}

// Cuts the block out of each page as a real run would and shows what would change, the file the
// block names that a run would delete included; no file is deleted. A page without the block
// would be left as it is, which is a failure of the run.
int previewRemoveAds(const RemoveAdsRequest& request) {
    AdRemoval command(request.markers, RemovalSetup{});
    return runPreview(
        request.preview, request.pages,
        [&command](const std::filesystem::path& page, ByteWriter& out) {
            const RemovalOutcome outcome = command.cutInto(page, out);
            if (outcome.status != RemovalStatus::removed) {
                return PreviewedPage{outcome.error, {}};
            }
            return PreviewedPage{{}, outcome.fileToDelete};
        },
        "block removed");
}

} // namespace

int runRemoveAds(const RemoveAdsRequest& request) {
    if (request.preview != PreviewMode::none) {
        return previewRemoveAds(request);
    }
    RemovalReport report;
    RemovalSetup setup;
    setup.messages = &report;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    setup.batch.flushGroupSize = kFlushGroupSize;
    AdRemoval command(request.markers, setup);
    const std::vector<RemovalOutcome> outcomes = command.run(request.pages);
    printSummary(outcomes);
    for (const RemovalOutcome& outcome : outcomes) {
        if (outcome.status != RemovalStatus::removed) {
            return 1;
        }
    }
    return 0;
}

} // namespace qb::cli
