// The block's cut on pages in a real folder: which bytes stay, which file the block names, and
// the input error path when a marker is missing.
#include "adremover/windows1251.h"
#include "pageio/file_error.h"
#include "removal_harness.h"

#include <optional>

namespace qb::test {
namespace {

// Runs the ad removal command over small pages in a real folder and compares bytes, backup,
// messages and neighbouring files with what each case expects. Each PageCase supplies a page, the
// expected text or none for the input error path, the file its block gets deleted, and the marker
// texts. pageCases() feeds the parameterised test, which sets the fixture's markers before it runs
// the page. Separate tests cover a second run, byte 26 inside a page, and, without any files, the
// two helpers that convert marker texts and read the source path.
struct PageCase {
    // The default for `texts` lets a case built on kDefaultStartText and kDefaultEndText leave the
    // markers out; it then gets a default AdMarkers, which has to match those texts.
    PageCase(const char* caseName, std::string text, std::optional<std::string> cleanedText,
             std::string deletedName, AdMarkers texts = {})
        : name(caseName), page(std::move(text)), cleaned(std::move(cleanedText)),
          deleted(std::move(deletedName)), markers(std::move(texts)) {}

    const char* name;
    std::string page;
    std::optional<std::string> cleaned; // none: the input error path
    std::string deleted;                // the file beside the page the block gets deleted
    AdMarkers markers;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageCase. Without it a failure would print the object's raw bytes instead of the case name.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

// Cyrillic markers as the window takes them (UTF-8), and the texts in both encodings.
const std::string kStartUtf8 = "!-- РЕКЛАМА --";
const std::string kEndUtf8 = "!-- КОНЕЦ --";
// Written as escapes because the source itself holds UTF-8. A hex escape swallows every hex digit
// that follows it, so the blank after the last one matters.
const std::string kStart1251 = "!-- \xD0\xC5\xCA\xCB\xC0\xCC\xC0 --";
const std::string kEnd1251 = "!-- \xCA\xCE\xCD\xC5\xD6 --";

// One pair of texts has to match pages in either encoding, so the same markers serve the
// Windows-1251 cases and the UTF-8 ones.
AdMarkers cyrillicMarkers() {
    return adMarkersFromUtf8(kStartUtf8, kEndUtf8);
}

// Files every case finds beside its page, so that a wrong path read shows as a wrong deletion.
const std::vector<std::string> kBesideFiles = {"x.gif",     "first.gif", "second.gif",
                                               "mixed.gif", "after.gif", "http:/host/x.gif"};

// The cut runs from the "<" of the start marker through the one byte after the end text, whatever
// that byte is. With both texts empty, "ab<img src='x.gif'>cd<br>ef" is cut from the first "<" to
// the "<" of "<br", and the "b" goes as the byte after the end text, which leaves "abr>ef". That
// byte must exist: a page stopping right after the end text takes the input error path, while one
// more ">" makes it a normal cut.
std::vector<PageCase> pageCases() {
    return {
        {"BytesAroundTheBlockStayExactly",
         withBlock("<html>\r\n<body>\n\xE0\xFF\t", "<img src=\"x.gif\">\r\n", "\r\ntail\xC0\r\n"),
         "<html>\r\n<body>\n\xE0\xFF\t\r\ntail\xC0\r\n", "x.gif"},
        {"FirstStartMarkerIsUsed", withBlock("a", "1", withBlock("b", "2", "c")),
         withBlock("ab", "2", "c"), ""},
        {"FirstSrcAfterTheStartIsUsed",
         withBlock("<img src=\"x.gif\">",
                   "<img Src=\"mixed.gif\" SRC='first.gif' src='second.gif'>", ""),
         "<img src=\"x.gif\">", "first.gif"},
        {"ApostropheThenDoubleQuote", withBlock("", "<img src='first.gif\"'>", "z"), "z",
         "first.gif"},
        {"AbsoluteWebAddressDeletesNothing", withBlock("", "<img src=\"http://host/x.gif\">", "z"),
         "z", ""},
        {"SrcAfterTheBlockIsNotUsed", withBlock("", "<b>no source</b>", "<img src=\"after.gif\">"),
         "<img src=\"after.gif\">", ""},
        {"ValueNotClosedInsideTheBlockDeletesNothing", withBlock("", "<img src=\"x.gif", "\">z"),
         "\">z", ""},
        {"CharacterAfterTheEndMarkerGoesWithTheBlock",
         "a<" + std::string(kDefaultStartText) + ">b<" + std::string(kDefaultEndText) + " c>d",
         "ac>d", ""},
        {"EmptyTextsMatchTheFirstAndNextLessThan",
         "ab<img src='x.gif'>cd<br>ef",
         "abr>ef",
         "x.gif",
         {"", ""}},
        {"StartTextMayHoldGreaterThan",
         "1<START>2<img src=x.gif>3<END>4",
         "14",
         "",
         {"START>", "END"}},
        // The block is read as it streams by: a path must end before the end marker starts,
        // and a block longer than any buffer is read through.
        {"QuoteInsideTheEndMarkerDoesNotCloseTheValue",
         "1<START><img src=\"x.gif<E\"ND>2",
         "12",
         "",
         {"START", "E\"ND"}},
        {"SrcCutByTheEndMarkerIsNotUsed", withBlock("a", "<img sr", "c=\"x.gif\">"),
         "ac=\"x.gif\">", ""},
        {"SrcFarIntoALongBlock",
         withBlock("a", std::string(1 << 20, 'x') + "<img src='x.gif'>", "b"), "ab", "x.gif"},
        // The input error path.
        {"NoBlock", "<html><img src=\"x.gif\"></html>", std::nullopt, ""},
        {"EndMarkerMissing", "a<" + std::string(kDefaultStartText) + "><img src=\"x.gif\">",
         std::nullopt, ""},
        {"StartTextHoldingLessThan",
         "a<!-- AD <B -->b<!-- AD E -->c",
         std::nullopt,
         "",
         {"!-- AD <B --", "!-- AD E --"}},
        {"EndTextHoldingLessThan",
         "a<!-- AD B -->b<!-- AD <E -->c",
         std::nullopt,
         "",
         {"!-- AD B --", "!-- AD <E --"}},
        {"EndTextHoldingGreaterThan",
         "a<!-- AD B -->b<!-- AD E -->c",
         std::nullopt,
         "",
         {"!-- AD B --", "!-- AD E -->"}},
        {"StartMarkerEndsThePage", "a<" + std::string(kDefaultStartText), std::nullopt, ""},
        {"EndMarkerEndsThePage",
         "a<" + std::string(kDefaultStartText) + ">b<" + std::string(kDefaultEndText), std::nullopt,
         ""},
        {"EndMarkerFollowedByOneCharacter",
         "a<" + std::string(kDefaultStartText) + ">b<" + std::string(kDefaultEndText) + ">", "a",
         ""},
        {"Byte26EndingThePageIsNotCopied", withBlock("a", "b", "c\x1A"), "ac", ""},
        // Cyrillic markers are found as the page writes them, in Windows-1251 or in UTF-8.
        {"CyrillicMarkersInAWindows1251Page",
         "a<" + kStart1251 + "><img src=\"x.gif\"><" + kEnd1251 + ">b", "ab", "x.gif",
         cyrillicMarkers()},
        {"CyrillicMarkersInAUtf8Page",
         "a<" + kStartUtf8 + "><img src=\"x.gif\"><" + kEndUtf8 + ">b", "ab", "x.gif",
         cyrillicMarkers()},
        {"TheFirstStartOfEitherFormEndsAtTheEndOfItsOwnForm",
         "a<" + kStart1251 + ">1<" + kEndUtf8 + ">2<" + kEnd1251 + ">b<" + kStartUtf8 + ">c",
         "ab<" + kStartUtf8 + ">c", "", cyrillicMarkers()},
        {"AStartInOneFormIsNotEndedInTheOther", "a<" + kStartUtf8 + ">1<" + kEnd1251 + ">b",
         std::nullopt, "", cyrillicMarkers()},
        {"AnAsciiStartEndsAtEitherFormOfTheEnd",
         "a<" + std::string(kDefaultStartText) + ">1<" + kEnd1251 + ">b", "ab", "",
         adMarkersFromUtf8(std::string(kDefaultStartText), "!-- КОНЕЦ --")},
    };
}

// RemovalTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PageFixtures : public RemovalTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageFixtures, CutOrInputError) {
    const PageCase& c = GetParam();
    // run() takes no marker argument, so the fixture's member has to be set before the call.
    markers = c.markers;
    // Needed before the loop writes "http:/host/x.gif". A web address wrongly taken for a relative
    // path would reach that file, and its deletion would show.
    std::filesystem::create_directories(dir / "http:" / "host");
    for (const auto& name : kBesideFiles) {
        writeFile(dir / name, name);
    }
    const auto p = page("index.htm", c.page);

    const auto outcomes = run({p});

    ASSERT_EQ(outcomes.size(), 1u);
    if (c.cleaned) {
        EXPECT_EQ(outcomes[0].status, RemovalStatus::removed) << errorText(outcomes[0].error);
        EXPECT_EQ(readFile(p), *c.cleaned);
        EXPECT_EQ(readFile(dir / "index.htm~"), c.page);
        EXPECT_EQ(recorder.messages, onlyMessage(kAdsRemovedMessage));
    } else {
        EXPECT_EQ(outcomes[0].status, RemovalStatus::blockNotFound);
        // A page without its block still carries an error in its outcome, although its status is
        // not `failed`.
        EXPECT_NE(outcomes[0].error, nullptr);
        EXPECT_EQ(readFile(p), c.page);
        EXPECT_FALSE(std::filesystem::exists(dir / "index.htm~"));
        EXPECT_EQ(recorder.messages, onlyMessage(kInputErrorMessage));
    }
    // The outcome reports a resolved path, so the folder is made canonical too; otherwise a
    // symbolic link on the way to it would break the comparison. An empty path stands for no
    // deletion.
    const auto expectedDeleted = c.deleted.empty()
                                     ? std::filesystem::path()
                                     : std::filesystem::canonical(dir.path()) / c.deleted;
    EXPECT_EQ(outcomes[0].deletedFile, expectedDeleted);
    // With an empty `deleted` no name matches, so every file must still be there; otherwise
    // exactly the named one must be gone.
    for (const auto& name : kBesideFiles) {
        EXPECT_EQ(std::filesystem::exists(dir / name), name != c.deleted) << name;
    }
    EXPECT_EQ(listFolder(dir.path()).find("QB!__"), std::string::npos);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, which binds the name of every new case.
INSTANTIATE_TEST_SUITE_P(AdRemoval, PageFixtures, ::testing::ValuesIn(pageCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(RemovalTest, SecondRunOnACleanedPageIsAnInputErrorAndLeavesNoTemporaryFile) {
    const std::string original = withBlock("a\r\n", "<img src=\"x.gif\">", "\r\nb");
    const auto p = page("index.htm", original);
    writeFile(dir / "x.gif", "gif");
    run({p});
    ASSERT_EQ(readFile(p), "a\r\n\r\nb");

    // Cleared so that the comparison below sees the second run's message alone.
    recorder.messages.clear();
    const auto second = run({p});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].status, RemovalStatus::blockNotFound);
    EXPECT_EQ(recorder.messages, onlyMessage(kInputErrorMessage));
    EXPECT_EQ(readFile(p), "a\r\n\r\nb");
    // The backup still holds the page from before the first cut: the failed second run must not
    // replace it with the shortened text.
    EXPECT_EQ(readFile(dir / "index.htm~"), original);
    EXPECT_EQ(listFolder(dir.path()), "index.htm index.htm~");
}

// Text after a byte 26, before or after the block, refuses the page: cutting there would lose the
// rest. The page and the file its block names stay, and nothing is left beside them.
TEST_F(RemovalTest, TextAfterAByte26RefusesThePage) {
    writeFile(dir / "x.gif", "gif");
    const std::string before = withBlock("a\x1A", "<img src=\"x.gif\">", "c");
    // The literal is split because "d" is a hex digit and would otherwise become part of the
    // escape. A byte 26 that ends the page is accepted and just not copied, as the case
    // Byte26EndingThePageIsNotCopied shows; the "d" after it is what makes this page fail.
    const std::string after = withBlock("a", "<img src=\"x.gif\">",
                                        "c\x1A"
                                        "d");
    const auto b = page("before.htm", before);
    const auto a = page("after.htm", after);
    // Passing false makes the command go on after a failure, so both pages get an outcome; by
    // default the first refusal would end the run with an exception.
    const auto outcomes = run({b, a}, false);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const RemovalOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.status, RemovalStatus::failed);
        // An exception_ptr can be inspected only by rethrowing it. An error of another type passes
        // the handler and fails the test.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), PageErrc::endMarkInside);
        }
    }
    EXPECT_EQ(readFile(b), before);
    EXPECT_EQ(readFile(a), after);
    EXPECT_EQ(listFolder(dir.path()), "after.htm before.htm x.gif");
}

TEST(Windows1251FromUtf8, WritesEachCharacterAsItsByteOrRefusesTheText) {
    struct Case {
        std::string utf8;
        // None means the whole text is refused; it compares unequal to an empty string, so a
        // refusal cannot pass for an empty result.
        std::optional<std::string> bytes;
    };
    const std::vector<Case> cases{
        {"!-- ADV --", "!-- ADV --"},
        {"АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8"},
        {"№«»—…€Ђџ", "\xB9\xAB\xBB\x97\x85\x88\x80\x9F"},
        {"\u00A0\u0491", "\xA0\xB4"},
        {"日本", std::nullopt},             // no such characters in the code page
        {"\xF0\x9F\x98\x80", std::nullopt}, // beyond U+FFFF
        {"\xD0", std::nullopt},             // a sequence cut short
        {"\xC0\xB0", std::nullopt},         // an overlong form
        {"\xD0\x41", std::nullopt},         // a continuation byte missing
        {"\xED\xA0\x80", std::nullopt},     // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows1251FromUtf8(c.utf8), c.bytes) << c.utf8;
    }
}

TEST(FirstSourcePath, ReadsTheValueUpToEitherQuoteOrThroughGreaterThan) {
    EXPECT_EQ(firstSourcePath("<img src=\"a/b.gif\">"), "a/b.gif");
    // The closing quote need not be the kind that opened the value: the apostrophe opens it and
    // the double quote ends it after "a.gif".
    EXPECT_EQ(firstSourcePath("<img SRC = 'a.gif\" x'>"), "a.gif");
    // A ">" also ends the value but is kept in it, so the result is "a>" and not "a".
    EXPECT_EQ(firstSourcePath("<img src=\"a>b.gif\">"), "a>");
    // Letter case is not ignored freely: "src" and "SRC" are found, this mixed spelling is not.
    EXPECT_EQ(firstSourcePath("<img sRc=\"a.gif\">"), "");
    EXPECT_EQ(firstSourcePath("<img src=a.gif>"), "");
    // An empty value gives the same result as no usable value at all, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(firstSourcePath("<img src=\"\">"), "");
}

} // namespace
} // namespace qb::test
