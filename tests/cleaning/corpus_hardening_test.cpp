// Cleans copies of every page of the shared corpus (Word exports, old sites in many code pages,
// HTML Tidy's test inputs) with the real command under several combinations of switches, and
// checks what must hold on any page: each page is replaced, its old text kept byte for byte as the
// backup; a UTF-16 page stays UTF-16 with its mark; no temporary file stays behind; no end mark
// is written; the words a reader sees (of a UTF-16 page, decoded) survive.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "corpus_switches.h"
#include "support/temp_dir.h"
#include "support/visible_text.h"
#include "support/wide_text.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace qb {
namespace {

using test::combinations;
using test::decodeUtf16;
using test::LocalProber;
using test::readFile;
using test::TempDir;
using test::visibleText;
using test::writeFile;

struct CorpusPage {
    std::filesystem::path relative; // inside the corpus, e.g. "word/x.htm"
    std::string bytes;
    std::string visible;
    bool wide = false; // starts with a UTF-16 byte-order mark (the corpus holds no UTF-32)
};

bool startsWithUtf16Mark(std::string_view page) {
    return page.starts_with("\xFF\xFE") || page.starts_with("\xFE\xFF");
}

// The words of a page, a UTF-16 one decoded first.
std::string visibleWords(const std::string& page, bool wide) {
    return visibleText(wide ? decodeUtf16(page) : page);
}

std::vector<CorpusPage> readCorpus(const std::filesystem::path& corpus) {
    std::vector<CorpusPage> pages;
    for (const char* folder : {"word", "legacy", "tidy-tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / folder)) {
            if (entry.is_regular_file()) {
                CorpusPage page;
                page.relative = entry.path().lexically_relative(corpus);
                page.bytes = readFile(entry.path());
                page.wide = startsWithUtf16Mark(page.bytes);
                page.visible = visibleWords(page.bytes, page.wide);
                pages.push_back(std::move(page));
            }
        }
    }
    std::sort(pages.begin(), pages.end(),
              [](const CorpusPage& a, const CorpusPage& b) { return a.relative < b.relative; });
    return pages;
}

// Every file left in the folder tree that is neither a page, its backup nor the link report.
std::vector<std::string> strayFiles(const std::filesystem::path& root,
                                    const std::vector<CorpusPage>& pages) {
    std::set<std::filesystem::path> expected{root / LinkReport::kFileName};
    for (const auto& page : pages) {
        expected.insert(root / page.relative);
        expected.insert(root / (page.relative.string() + "~"));
    }
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory() && !expected.contains(entry.path())) {
            stray.push_back(entry.path().lexically_relative(root).string());
        }
    }
    return stray;
}

TEST(CorpusHardening, EveryPageUnderEverySwitchCombination) {
    const std::filesystem::path corpus = test::corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus of real pages is not beside this checkout";
    }
    const std::vector<CorpusPage> pages = readCorpus(corpus);
    ASSERT_GT(pages.size(), 400u);

    for (const auto& combination : combinations()) {
        SCOPED_TRACE(combination.name);
        TempDir dir;
        std::vector<std::filesystem::path> copies;
        for (const auto& page : pages) {
            copies.push_back(dir / page.relative.string());
            std::filesystem::create_directories(copies.back().parent_path());
            writeFile(copies.back(), page.bytes);
        }
        LocalProber prober;
        CommandSetup setup;
        setup.reportPath = dir / LinkReport::kFileName;
        setup.prober = &prober;
        setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
        setup.batch.flushGroupSize = copies.size();
        const std::vector<PageOutcome> outcomes =
            CleaningCommand(combination.options, setup).run(copies);
        ASSERT_EQ(outcomes.size(), pages.size());

        std::size_t cleaned = 0;
        std::size_t wide = 0;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const CorpusPage& page = pages[i];
            SCOPED_TRACE(page.relative.string());
            const std::string after = readFile(copies[i]);
            if (page.wide) {
                ++wide;
                EXPECT_EQ(after.substr(0, 2), page.bytes.substr(0, 2));
                EXPECT_EQ(after.size() % 2, 0u);
            }
            ++cleaned;
            EXPECT_TRUE(holdsNewText(outcomes[i].status)) << errorText(outcomes[i].error);
            // A page that comes out as it was is left untouched, without a backup.
            EXPECT_EQ(readFile(outcomes[i].status == PageStatus::unchanged
                                   ? copies[i]
                                   : std::filesystem::path(copies[i].string() + "~")),
                      page.bytes);
            EXPECT_EQ((page.wide ? decodeUtf16(after) : after).find('\x1a'), std::string::npos);
            // Some rules change what a reader sees by design (a "<" where a style rule could
            // begin ends the sheet and shows the rest of it as text; spaces after a "<" are
            // dropped, making a tag of text such as "a < b"), but no page of the corpus meets
            // them: every page keeps its words under every combination.
            EXPECT_EQ(test::firstDifference(page.visible, visibleWords(after, page.wide)), "");
        }
        EXPECT_GE(wide, 3u);
        EXPECT_EQ(strayFiles(dir.path(), pages), std::vector<std::string>{});
        if (combination.options.checkLinks) {
            EXPECT_GT(prober.probes, 0u);
            const std::string report = readFile(setup.reportPath);
            for (const auto& copy : copies) {
                EXPECT_NE(report.find(copy.string() + " :"), std::string::npos) << copy;
            }
        }
        std::cout << "[ corpus   ] " << combination.name << ": " << cleaned << " cleaned, " << wide
                  << " of them UTF-16\n";
    }
}

} // namespace
} // namespace qb
