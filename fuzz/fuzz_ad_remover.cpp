// The ad remover's command over one page in a folder with a few other files.
//
// Input: 3 bytes of switches, the marker texts that the switches take from the input, then
// the page.
//   byte 0 bit 0  the start text comes from the input (else "!-- ADV BEGIN --")
//   byte 0 bit 1  the end text comes from the input (else "!-- ADV END --")
//   byte 1, 2     the lengths of those texts (0..31)
//
// Invariants: the page comes out as a plain search for the markers says (the bytes before the
// start marker and those after the character that follows the end marker), a page without the
// block stays as it was with nothing left beside it; a page with text after a byte 26 is refused
// and left as it was; nothing written holds a byte 26; reading
// one byte at a time cuts the same; only a regular file of the page's folder is ever deleted;
// a UTF-16/32 page (and an input that is UTF-8, written in each of the four encodings) comes out
// as the encoding of what its UTF-8 text comes out as, or is refused and left as it was when it
// breaks its encoding or its cut would not be UTF-8; and the time per byte stays bounded.
#include "adremover/ad_block.h"
#include "adremover/ad_removal.h"
#include "fuzz_support.h"
#include "pageio/byte_writer.h"
#include "pageio/page_replace.h"
#include "pageio/text_reader.h"

#include <cstdlib>
#include <optional>
#include <set>

namespace {

using namespace qb;
using namespace qb::fuzz;
namespace fs = std::filesystem;

constexpr std::size_t kSwitchBytes = 3;
constexpr unsigned kLongestMarkerText = 31;

struct RemovalInput {
    AdMarkers markers;
    std::string_view page;
};

RemovalInput parse(std::string_view input) {
    RemovalInput parsed;
    const auto byteAt = [&](std::size_t i) {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : 0U;
    };
    std::string_view rest = input.substr(std::min(input.size(), kSwitchBytes));
    const auto take = [&](unsigned length) {
        const std::string_view text = rest.substr(0, length % (kLongestMarkerText + 1));
        rest.remove_prefix(text.size());
        return std::string(text);
    };
    if ((byteAt(0) & 1U) != 0) {
        parsed.markers.startText = take(byteAt(1));
    }
    if ((byteAt(0) & 2U) != 0) {
        parsed.markers.endText = take(byteAt(2));
    }
    parsed.page = rest;
    return parsed;
}

// Whether the markers can match at all: a read starts afresh at every "<", and the search for
// the end stops at every ">".
bool markersCanMatch(const AdMarkers& markers) {
    return markers.startText.find('<') == std::string::npos &&
           markers.endText.find_first_of("<>") == std::string::npos;
}

// What the command must make of the page, found by plain searches: nothing when the block is
// missing.
std::optional<std::string> expectedCut(std::string_view page, const AdMarkers& markers) {
    const std::string_view text = beforeEndMark(page);
    const std::string start = "<" + markers.startText;
    const std::string end = "<" + markers.endText;
    if (!markersCanMatch(markers)) {
        return std::nullopt;
    }
    const std::size_t startAt = text.find(start);
    if (startAt == std::string_view::npos || startAt + start.size() == text.size()) {
        return std::nullopt;
    }
    const std::size_t endAt = text.find(end, startAt + start.size());
    if (endAt == std::string_view::npos || endAt + end.size() == text.size()) {
        return std::nullopt;
    }
    return std::string(text.substr(0, startAt)) + std::string(text.substr(endAt + end.size() + 1));
}

struct PageFolder {
    fs::path root;
    fs::path folder;
    fs::path page;
};

// The page among files that a block may name: two that may go, links that lead inside and
// outside the folder, and a file beside the folder that must stay.
PageFolder makePageFolder(std::string_view page) {
    const fs::path root = freshFolder("ads");
    // A file a block names goes to the trash of this home, beside the pages, never the user's.
    ::setenv("XDG_DATA_HOME", freshFolder("data").c_str(), 1);
    PageFolder made{root, root / "pages", root / "pages" / "page.htm"};
    fs::create_directories(made.folder / "sub");
    writeFile(made.page, page);
    writeFile(made.folder / "ad.gif", "GIF89a");
    writeFile(made.folder / "sub" / "b.gif", "GIF89a");
    writeFile(root / "outside.txt", "stays");
    fs::create_symlink("../outside.txt", made.folder / "out.gif");
    fs::create_symlink("ad.gif", made.folder / "in.gif");
    return made;
}

std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).string());
    }
    return names;
}

struct Cut {
    BlockSearch result;
    std::string text;
    std::string namedPath;
};

// The cut alone, over streams buffered by `bufferSize` bytes.
Cut cutWithBuffers(std::string_view page, const AdMarkers& markers, std::size_t bufferSize) {
    const fs::path folder = freshFolder("cut");
    writeFile(folder / "page.htm", page);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(folder / "page.htm");
    out.create(folder / "out.htm");
    const BlockCut cut = cutAdBlock(in, out, markers);
    out.close();
    in.close();
    return {cut.result, readFile(folder / "out.htm"), cut.namedPath};
}

RemovalOutcome runRemoval(const RemovalInput& input, const PageFolder& made) {
    RemovalSetup setup;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    const auto outcomes = AdRemoval(input.markers, setup).run({made.page});
    require(outcomes.size() == 1, "the command did not report exactly one page");
    return outcomes.front();
}

// A page in `form` whose text in UTF-8 is `text` (nothing when it breaks its encoding): cut as
// that text is, or refused and left as it was.
void checkWideRemoval(const RemovalInput& input, std::string_view page, const test::WideForm& form,
                      const std::optional<std::string>& text) {
    const PageFolder made = makePageFolder(page);
    const std::set<std::string> before = filesUnder(made.root);
    RemovalInput wide = input;
    wide.page = page;
    const RemovalOutcome outcome = runRemoval(wide, made);
    const std::string after = readFile(made.page);
    const std::optional<std::string> expected =
        text ? expectedCut(*text, input.markers) : std::nullopt;
    if (text && !expected) {
        require(outcome.status == RemovalStatus::blockNotFound,
                "a wide page without the block was not reported as such");
    } else if (expected && test::codePointsOf(*expected)) {
        require(outcome.status == RemovalStatus::removed, "a wide page with the block was not cut");
        require(after == test::encodeWide(*expected, form),
                "a wide page is not the encoding of what is left around the block");
        return;
    } else {
        // Markers that can never match end the search before the page is read: it is then told
        // as a page without the block, which leaves it as it was too.
        require(
            outcome.status == RemovalStatus::failed ||
                (!markersCanMatch(input.markers) && outcome.status == RemovalStatus::blockNotFound),
            "a wide page that breaks its encoding, or whose cut would, was not refused");
    }
    require(after == page && filesUnder(made.root) == before,
            "a wide page left as it was, or its folder, changed");
}

void checkRemoval(const RemovalInput& input) {
    if (const test::WideForm* form = wideFormOf(input.page)) {
        checkWideRemoval(input, input.page, *form, wideToUtf8(input.page, *form));
        return;
    }
    const std::string_view utf8 = beforeEndMark(input.page);
    if (!utf8.empty() && test::codePointsOf(utf8)) {
        for (const auto& form : test::wideForms()) {
            if (!readsBackAs(utf8, form)) {
                continue;
            }
            checkWideRemoval(input, test::encodeWide(utf8, form), form, std::string(utf8));
        }
    }
    const PageFolder made = makePageFolder(input.page);
    const std::set<std::string> before = filesUnder(made.root);
    const RemovalOutcome outcome = runRemoval(input, made);
    const std::string text = readFile(made.page);
    std::set<std::string> after = filesUnder(made.root);

    const std::optional<std::string> expected = expectedCut(input.page, input.markers);
    if (!expected) {
        require(outcome.status == RemovalStatus::blockNotFound,
                "a page without the block was not reported as such");
        require(text == input.page, "a page without the block was changed");
        require(after == before, "a page without the block changed its folder");
        return;
    }
    require(outcome.status == RemovalStatus::removed, "a page with the block was not cleaned");
    require(!holdsEndMark(text), "the page holds byte 26 after the removal");
    require(text == *expected, "the page is not what is left around the block");
    require(readFile(backupPathFor(made.page)) == input.page, "the backup is not the old page");
    after.erase("pages/page.htm~");
    std::set<std::string> gone;
    for (const std::string& name : before) {
        if (after.count(name) == 0) {
            gone.insert(name);
        }
    }
    for (const std::string& name : after) {
        require(before.count(name) != 0, "the removal left " + name + " behind");
    }
    if (gone.empty()) {
        require(outcome.deletedFile.empty(), "a deleted file was reported but is still there");
        return;
    }
    require(gone.size() == 1, "the removal deleted more than one file");
    const std::string& name = *gone.begin();
    require(name == "pages/ad.gif" || name == "pages/sub/b.gif" || name == "pages/in.gif",
            "the removal deleted " + name + ", which is not a file of the page's folder");
    require(outcome.deletedFile.lexically_relative(made.root) == name,
            "the removal deleted " + name + " but reported " + outcome.deletedFile.string());
}

void checkBytewise(const RemovalInput& input) {
    // The cut reads the page as it stands, a wide one too: text after a byte 26 would refuse it.
    const std::string_view page =
        endMarkBeforeEnd(input.page) ? beforeEndMark(input.page) : input.page;
    const Cut whole = cutWithBuffers(page, input.markers, TextReader::kDefaultBufferSize);
    const Cut bytewise = cutWithBuffers(page, input.markers, 1);
    require(bytewise.result == whole.result, "reading one byte at a time finds another block");
    require(!holdsEndMark(whole.text), "the cut holds byte 26");
    if (whole.result == BlockSearch::cut) {
        require(bytewise.text == whole.text,
                "reading one byte at a time cuts another page than reading it whole");
        require(bytewise.namedPath == whole.namedPath,
                "reading one byte at a time names another file than reading it whole");
    }
}

// A single-byte page with text after a byte 26 is refused (or, when the markers cannot match, told
// as without the block), and it and its folder stay as they were.
// A page with text after a byte 26, or a file that is not text, is refused and left as it was.
void checkRefused(const RemovalInput& input, const char* why) {
    const PageFolder made = makePageFolder(input.page);
    const std::set<std::string> before = filesUnder(made.root);
    // Markers that can never match end the search before the page is read: it is then told as
    // a page without the block, which leaves it as it was too.
    const RemovalStatus status = runRemoval(input, made).status;
    require(status == RemovalStatus::failed ||
                (!markersCanMatch(input.markers) && status == RemovalStatus::blockNotFound),
            why);
    require(readFile(made.page) == input.page && filesUnder(made.root) == before,
            "a refused page, or its folder, changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScratchScope scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    RemovalInput parsed = parse(input);
    std::string text;
    if (refusedAsBinary(parsed.page)) {
        checkRefused(parsed, "a file that is not text was not refused");
        // Made text, the page is still worth every other check.
        text = madeText(parsed.page);
        parsed.page = text;
    }
    if (wideFormOf(parsed.page) == nullptr && endMarkBeforeEnd(parsed.page)) {
        checkRefused(parsed, "a page with text after a byte 26 was not refused");
        // What comes before the mark is still worth every other check.
        parsed.page = beforeEndMark(parsed.page);
    }
    checkRemoval(parsed);
    checkBytewise(parsed);
    if (scaleCheckDue(input)) {
        checkLinearTime(parsed.page, [&](std::string_view page) {
            const fs::path folder = freshFolder("scaled");
            writeFile(folder / "page.htm", page);
            RemovalSetup setup;
            setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
            AdRemoval(parsed.markers, setup).run({folder / "page.htm"});
        });
    }
    return 0;
}
