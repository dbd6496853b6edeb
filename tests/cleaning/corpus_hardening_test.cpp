// Cleans copies of every page of the shared corpus (Word exports, old sites in many code pages,
// HTML Tidy's test inputs) with the real command under several combinations of switches, and
// checks what must hold on any page: each page is either replaced, its old text kept byte for byte
// as the backup, or refused (UTF-16 and UTF-32) and left whole; no temporary file stays behind;
// no end mark is written; the words a reader sees survive.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "options/property_table.h"
#include "support/temp_dir.h"
#include "support/visible_text.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::visibleText;
using test::writeFile;

struct CorpusPage {
    std::filesystem::path relative; // inside the corpus, e.g. "word/x.htm"
    std::string bytes;
    std::string visible;
    bool wide = false; // starts with a UTF-16 or UTF-32 byte-order mark
};

bool startsWithWideMark(std::string_view page) {
    return page.starts_with("\xFF\xFE") || page.starts_with("\xFE\xFF") ||
           page.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

std::vector<CorpusPage> readCorpus(const std::filesystem::path& corpus) {
    std::vector<CorpusPage> pages;
    for (const char* folder : {"word", "legacy", "tidy-tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / folder)) {
            if (entry.is_regular_file()) {
                CorpusPage page;
                page.relative = entry.path().lexically_relative(corpus);
                page.bytes = readFile(entry.path());
                page.visible = visibleText(page.bytes);
                page.wide = startsWithWideMark(page.bytes);
                pages.push_back(std::move(page));
            }
        }
    }
    std::sort(pages.begin(), pages.end(),
              [](const CorpusPage& a, const CorpusPage& b) { return a.relative < b.relative; });
    return pages;
}

// Answers every probe at once, without a network: links to web addresses answer, others do not.
class LocalProber : public LinkProber {
  public:
    bool isConnected() override { return true; }
    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override {
        (void)pageFolder;
        ++probes;
        std::promise<bool> answer;
        answer.set_value(value.find("http") != std::string_view::npos);
        return answer.get_future().share();
    }
    std::size_t probes = 0;
};

struct Combination {
    std::string name;
    CleaningOptions options;
};

CleaningOptions withOverrides(bool all, bool exceptTables) {
    CleaningOptions options;
    options.removeStyleOverrides = all;
    options.removeStyleOverridesExceptTables = exceptTables;
    return options;
}

std::vector<Combination> combinations() {
    std::vector<Combination> list;
    list.push_back({"defaults", CleaningOptions()});

    CleaningOptions keepAll = withOverrides(false, false);
    useAllProperties(keepAll);
    list.push_back({"all properties kept, overrides off", keepAll});

    CleaningOptions keepNone = withOverrides(true, false);
    for (const auto& property : propertySwitches()) {
        keepNone.*property.member = false;
    }
    keepNone.removeSpanDiv = true;
    list.push_back({"no properties kept, overrides everywhere, spans removed", keepNone});

    CleaningOptions keepImports = withOverrides(false, true);
    keepImports.removeStyleImports = false;
    keepImports.removeSpanDiv = false;
    list.push_back({"imports and spans kept, overrides outside tables", keepImports});

    CleaningOptions links;
    links.checkLinks = true;
    list.push_back({"links checked", links});
    return list;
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
        std::size_t refused = 0;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const CorpusPage& page = pages[i];
            SCOPED_TRACE(page.relative.string());
            const std::string after = readFile(copies[i]);
            if (page.wide) {
                ++refused;
                EXPECT_EQ(outcomes[i].status, PageStatus::failed);
                EXPECT_EQ(after, page.bytes);
                EXPECT_FALSE(std::filesystem::exists(copies[i].string() + "~"));
                continue;
            }
            ++cleaned;
            EXPECT_EQ(outcomes[i].status, PageStatus::cleaned) << outcomes[i].error;
            EXPECT_EQ(readFile(copies[i].string() + "~"), page.bytes);
            EXPECT_EQ(after.find('\x1a'), std::string::npos);
            // Some rules change what a reader sees by design (a "<" where a style rule could
            // begin ends the sheet and shows the rest of it as text; spaces after a "<" are
            // dropped, making a tag of text such as "a < b"), but no page of the corpus meets
            // them: every page keeps its words under every combination.
            EXPECT_EQ(test::firstDifference(page.visible, visibleText(after)), "");
        }
        EXPECT_EQ(strayFiles(dir.path(), pages), std::vector<std::string>{});
        if (combination.options.checkLinks) {
            EXPECT_GT(prober.probes, 0u);
            const std::string report = readFile(setup.reportPath);
            for (std::size_t i = 0; i < pages.size(); ++i) {
                if (!pages[i].wide) {
                    EXPECT_NE(report.find(copies[i].string() + " :"), std::string::npos)
                        << copies[i];
                }
            }
        }
        std::cout << "[ corpus   ] " << combination.name << ": " << cleaned << " cleaned, "
                  << refused << " refused\n";
    }
}

} // namespace
} // namespace qb
