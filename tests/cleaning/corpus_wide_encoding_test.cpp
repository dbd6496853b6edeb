// Every page of the shared corpus that is valid UTF-8, written in UTF-16 and UTF-32 (either byte
// order, with the mark), cleaned under each switch combination: the page comes out as exactly
// the mark and the encoding of what the same page in UTF-8 comes out as, and the link report
// (in UTF-8) is the same. The rules never see the wide encodings, so any difference is the page
// reading or writing at fault.
#include "cleaning/cleaning_command.h"
#include "cleaning/link_report.h"
#include "corpus_switches.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::WideForm;
using test::writeFile;

struct Utf8Page {
    std::filesystem::path relative;
    std::string bytes;
};

std::vector<Utf8Page> utf8CorpusPages(const std::filesystem::path& corpus) {
    std::vector<Utf8Page> pages;
    for (const char* folder : {"word", "legacy", "tidy-tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::string bytes = readFile(entry.path());
            if (test::codePointsOf(bytes)) {
                pages.push_back({entry.path().lexically_relative(corpus), std::move(bytes)});
            }
        }
    }
    std::sort(pages.begin(), pages.end(),
              [](const Utf8Page& a, const Utf8Page& b) { return a.relative < b.relative; });
    return pages;
}

struct Cleaned {
    std::vector<std::string> pages;
    std::string report; // with the folder's name taken out
};

// Cleans `texts` (the pages' contents, under their relative names) in a fresh folder in one run.
Cleaned cleanAll(const std::vector<Utf8Page>& pages, const std::vector<std::string>& texts,
                 const CleaningOptions& options) {
    TempDir dir;
    std::vector<std::filesystem::path> copies;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        copies.push_back(dir / pages[i].relative.string());
        std::filesystem::create_directories(copies.back().parent_path());
        writeFile(copies.back(), texts[i]);
    }
    test::LocalProber prober;
    CommandSetup setup;
    setup.reportPath = dir / LinkReport::kFileName;
    setup.prober = &prober;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    setup.batch.flushGroupSize = copies.size();
    const std::vector<PageOutcome> outcomes = CleaningCommand(options, setup).run(copies);
    Cleaned cleaned;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_TRUE(holdsNewText(outcomes[i].status))
            << pages[i].relative << ": " << errorText(outcomes[i].error);
        cleaned.pages.push_back(readFile(copies[i]));
    }
    if (options.checkLinks) {
        cleaned.report = readFile(setup.reportPath);
        const std::string folder = dir.path().string();
        for (std::size_t at = cleaned.report.find(folder); at != std::string::npos;
             at = cleaned.report.find(folder, at)) {
            cleaned.report.erase(at, folder.size());
        }
    }
    return cleaned;
}

TEST(CorpusWideEncoding, EachEncodingCleansExactlyAsItsUtf8Text) {
    const std::filesystem::path corpus = test::corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus of real pages is not beside this checkout";
    }
    const std::vector<Utf8Page> pages = utf8CorpusPages(corpus);
    ASSERT_GT(pages.size(), 300u);
    std::vector<std::string> utf8Texts;
    for (const auto& page : pages) {
        utf8Texts.push_back(page.bytes);
    }
    for (const auto& combination : test::combinations()) {
        SCOPED_TRACE(combination.name);
        const Cleaned expected = cleanAll(pages, utf8Texts, combination.options);
        for (const WideForm& form : test::wideForms()) {
            SCOPED_TRACE(form.name);
            std::vector<std::string> encoded;
            for (const auto& text : utf8Texts) {
                encoded.push_back(test::encodeWide(text, form));
            }
            const Cleaned wide = cleanAll(pages, encoded, combination.options);
            for (std::size_t i = 0; i < pages.size(); ++i) {
                EXPECT_TRUE(wide.pages[i] == test::encodeWide(expected.pages[i], form))
                    << pages[i].relative;
            }
            EXPECT_EQ(wide.report, expected.report);
        }
    }
}

} // namespace
} // namespace qb
