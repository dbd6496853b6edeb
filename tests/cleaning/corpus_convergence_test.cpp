// Cleans a copy of every page of the shared corpus in one run, as `clean -r` does (the style
// override records carry from page to page), and then cleans the cleaned pages again in a second
// run with the same switches: under every combination of switches, the second run changes no page.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "corpus_switches.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Every file of the corpus but its manifest, in the byte order of the paths below it.
std::vector<std::filesystem::path> corpusFiles(const std::filesystem::path& corpus) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.md") {
            files.push_back(entry.path().lexically_relative(corpus));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<PageOutcome> cleanPages(const CleaningOptions& options,
                                    const std::vector<std::filesystem::path>& pages,
                                    const std::filesystem::path& report) {
    test::LocalProber prober;
    CommandSetup setup;
    setup.reportPath = report;
    setup.prober = &prober;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    return CleaningCommand(options, setup).run(pages);
}

TEST(CorpusConvergence, ASecondRunWithTheSameSwitchesChangesNoPage) {
    const std::filesystem::path corpus = test::corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus of real pages is not beside this checkout";
    }
    const std::vector<std::filesystem::path> files = corpusFiles(corpus);
    ASSERT_GT(files.size(), 400u);
    std::vector<test::Combination> list = test::combinations();
    list.push_back({"overrides everywhere", test::withOverrides(true, false)});

    for (const auto& combination : list) {
        SCOPED_TRACE(combination.name);
        TempDir dir;
        std::vector<std::filesystem::path> pages;
        for (const auto& file : files) {
            pages.push_back(dir / file.string());
            std::filesystem::create_directories(pages.back().parent_path());
            writeFile(pages.back(), readFile(corpus / file));
        }
        const std::filesystem::path report = dir / LinkReport::kFileName;
        cleanPages(combination.options, pages, report);
        std::vector<std::string> once;
        for (const auto& page : pages) {
            once.push_back(readFile(page));
        }
        const std::vector<PageOutcome> again = cleanPages(combination.options, pages, report);
        ASSERT_EQ(again.size(), pages.size());
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Nothing to change: the page is left untouched.
            EXPECT_EQ(again[i].status, PageStatus::unchanged) << files[i];
            if (readFile(pages[i]) != once[i]) {
                changed.push_back(files[i].string());
            }
        }
        EXPECT_EQ(changed, std::vector<std::string>{});
    }
}

} // namespace
} // namespace qb
