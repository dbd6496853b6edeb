// The whole cleaning pass over one page, as the front ends run it: the first sweep and, while
// style overrides are removed, the second sweep, with link checking when its switch is on.
//
// Input: 8 bytes of switches, then the page.
//   bits 0..52  the property switches, in the order of the property table
//   bit 53      "все элементы" (every property switch goes on, as the window does)
//   bits 54..55 style overrides: 0 kept, 1 removed everywhere, 2 and 3 removed outside tables
//   bit 56      remove imported styles      bit 57  remove span tags
//   bit 58      check links                 bit 59  the prober says the computer is connected
//   bit 60      probe answers come later (deferred) instead of at once
// A link answers when a bit of the input, chosen by a hash of the link, is set.
//
// Invariants: the page is replaced by the cleaned text and kept as its backup, with nothing else
// left in its folder (only a UTF-16/32 page that breaks its encoding, a page with text after an
// end mark and a file that is not text are refused, and then it stays as it was); a UTF-16/32 page
// comes out as its mark and the encoding of what its text in UTF-8 comes out as, and an input that
// is UTF-8 written in each of the four encodings comes out as the encoding of what it comes out as
// itself, with the same link report; neither the page nor the link report holds a byte 26; a page
// without "<" comes out as it went in (up to its end mark); the page's visible text (read as a
// browser reads the page) comes out the same; reading one byte at a time gives the same page and
// report; a tag given attributes that only mention the names the rules look for (in longer names
// and in values), placed before the page's own, keeps them and what it kept without them;
// attributes that are no presentation placed there come out as they went in, and again when the
// cleaned page is cleaned once more; the page's text as a style sheet, behind paragraphs and a cell
// with classes, comes out of a second clean as it came out of the first; and the time per byte
// stays bounded.
#include "cleaning/cleaning_command.h"
#include "cleaning/first_sweep.h"
#include "cleaning/link_report.h"
#include "cleaning/second_sweep.h"
#include "fuzz_support.h"
#include "options/property_table.h"
#include "pageio/file_error.h"
#include "pageio/page_checks.h"
#include "pageio/page_replace.h"
#include "support/visible_text.h"

#include <future>

namespace {

using namespace qb;
using namespace qb::fuzz;

constexpr std::size_t kSwitchBytes = 8;

struct PassInput {
    CleaningOptions options;
    bool connected = false;
    bool deferredAnswers = false;
    std::string_view whole; // the whole input, where link answers come from
    std::string_view page;
};

PassInput parse(std::string_view input) {
    PassInput parsed;
    parsed.whole = input;
    SwitchBits bits(input.substr(0, kSwitchBytes));
    CleaningOptions& options = parsed.options;
    for (const PropertySwitch& entry : propertySwitches()) {
        options.*entry.member = bits.next();
    }
    options.keepAllProperties = bits.next();
    selectAllProperties(options);
    const unsigned overrides = bits.nextNumber(2);
    options.removeStyleOverrides = overrides == 1;
    options.removeStyleOverridesExceptTables = overrides >= 2;
    options.removeStyleImports = bits.next();
    options.removeSpanDiv = bits.next();
    options.checkLinks = bits.next();
    parsed.connected = bits.next();
    parsed.deferredAnswers = bits.next();
    parsed.page = input.size() > kSwitchBytes ? input.substr(kSwitchBytes) : std::string_view();
    return parsed;
}

// Answers from the input: the same link always gets the same answer.
class InputProber : public LinkProber {
  public:
    InputProber(std::string_view answers, bool connected, bool deferred)
        : answers_(answers), connected_(connected), deferred_(deferred) {}

    bool isConnected() override { return connected_; }

    std::shared_future<bool> probe(std::string_view value,
                                   const std::filesystem::path& pageFolder) override {
        (void)pageFolder;
        require(!holdsEndMark(value), "a probed link holds byte 26");
        bool answer = false;
        if (!answers_.empty()) {
            const std::uint64_t hash = hashBytes(value);
            const auto byte = static_cast<unsigned char>(answers_[hash % answers_.size()]);
            answer = ((byte >> ((hash >> 32) % 8)) & 1U) != 0;
        }
        if (deferred_) {
            return std::async(std::launch::deferred, [answer] { return answer; }).share();
        }
        std::promise<bool> promise;
        promise.set_value(answer);
        return promise.get_future().share();
    }

  private:
    std::string_view answers_;
    bool connected_;
    bool deferred_;
};

class GaugeCheck : public ProgressSink {
  public:
    void progressChanged(int position) override {
        require(position >= 0 && position <= 100, "the gauge left 0..100");
    }
};

class QuietMessages : public MessageSink {
  public:
    void showMessage(std::string_view text) override { (void)text; }
};

struct Cleaned {
    bool refused = false; // the page was not cleaned
    std::string text;
    std::string report;
};

struct Folders {
    std::filesystem::path pages;
    std::filesystem::path page;
    std::filesystem::path report;
    std::filesystem::path work; // the one-byte run's intermediate and output files
};

Folders makeFolders() {
    const std::filesystem::path root = freshFolder("pass");
    Folders folders{root / "pages", root / "pages" / "page.htm", root / "report.txt",
                    root / "work"};
    std::filesystem::create_directories(folders.pages);
    std::filesystem::create_directories(folders.work);
    return folders;
}

// The apply command over the page, as the command line runs it.
Cleaned runCommand(const PassInput& input, const Folders& folders) {
    writeFile(folders.page, input.page);
    InputProber prober(input.whole, input.connected, input.deferredAnswers);
    GaugeCheck gauge;
    QuietMessages messages;
    CommandSetup setup;
    setup.reportPath = folders.report;
    setup.progress = &gauge;
    setup.messages = &messages;
    setup.prober = &prober;
    setup.batch.onFailure = FailurePolicy::goOnAfterFailure;
    const auto outcomes = CleaningCommand(input.options, setup).run({folders.page});
    require(outcomes.size() == 1, "the command did not report exactly one page");

    Cleaned cleaned;
    cleaned.refused = !holdsNewText(outcomes.front().status);
    cleaned.text = readFile(folders.page);
    if (input.options.checkLinks) {
        cleaned.report = readFile(folders.report);
    }
    if (cleaned.refused) {
        require(cleaned.text == input.page, "a refused page was changed");
        require(listFolder(folders.pages) == "page.htm", "a refused page left files behind");
    } else if (outcomes.front().status == PageStatus::unchanged) {
        // A page that comes out as it was is left untouched, without a backup.
        require(cleaned.text == input.page, "a page told unchanged was changed");
        require(listFolder(folders.pages) == "page.htm", "an unchanged page left files behind");
    } else {
        require(outcomes.front().bytesAfter == cleaned.text.size(),
                "the command reported a wrong size");
        require(cleaned.text != input.page, "a page that came out as it was got a backup");
        require(readFile(backupPathFor(folders.page)) == input.page,
                "the backup is not the page as it was");
        require(listFolder(folders.pages) == "page.htm page.htm~",
                "the page's folder holds more than the page and its backup");
    }
    return cleaned;
}

// The same pass with the sweeps driven directly, reading through a buffer of `readBuffer` bytes
// and writing through one of `writeBuffer` bytes.
Cleaned runSweeps(const PassInput& input, const Folders& folders, std::size_t readBuffer,
                  std::size_t writeBuffer) {
    writeFile(folders.page, input.page);
    InputProber prober(input.whole, input.connected, input.deferredAnswers);
    ProgressGauge gauge;
    SelectorTables tables;
    LinkReport report;
    LinkReport* reportOrNull = input.options.checkLinks ? &report : nullptr;
    const std::filesystem::path output = folders.work / "out.htm";
    const std::filesystem::path reportPath = folders.work / "report.txt";
    if (reportOrNull != nullptr) {
        report.create(reportPath);
        report.writeHeading(folders.page.string());
    }
    TextReader in(readBuffer);
    ByteWriter out(writeBuffer);
    in.open(folders.page);
    const WideEncoding encoding = pageEncoding(folders.page, in);
    in.decodeAs(encoding);
    Cleaned cleaned;
    out.create(output);
    out.encodeAs(encoding);
    auto firstSweep = [&](ByteWriter& firstOut) {
        SweepState state(in, firstOut, input.options, gauge);
        state.report = reportOrNull;
        state.prober = &prober;
        state.pageFolder = folders.pages;
        state.tables = &tables;
        FirstSweep(state).run();
    };
    if (!input.options.removesStyleOverrides()) {
        firstSweep(out);
    } else {
        const std::filesystem::path intermediate = folders.work / "first.htm";
        ByteWriter firstOut(writeBuffer);
        firstOut.create(intermediate);
        firstSweep(firstOut);
        firstOut.close();
        in.close();
        const ParagraphChoice choice = tables.prepareSecondSweep();
        in.open(intermediate);
        SweepState state(in, out, input.options, gauge);
        SecondSweep(state, tables.usedSelectors, choice).run();
    }
    in.close();
    out.close();
    cleaned.text = readFile(output);
    if (reportOrNull != nullptr) {
        report.close();
        cleaned.report = readFile(reportPath);
    }
    return cleaned;
}

// The page written in `form` comes out as the encoding of `utf8` (what the page comes out as in
// UTF-8), with the same link report.
void checkInEncoding(const PassInput& input, std::string_view page, const test::WideForm& form,
                     const Cleaned& utf8, const Folders& utf8Folders) {
    PassInput wide = input;
    wide.page = page;
    const Folders folders = makeFolders();
    const Cleaned cleaned = runCommand(wide, folders);
    require(!cleaned.refused, "a page valid in its wide encoding was refused");
    require(cleaned.text == test::encodeWide(utf8.text, form),
            "a wide page is not the encoding of what its UTF-8 text comes out as");
    require(withoutFolder(cleaned.report, folders.pages.parent_path().string()) ==
                withoutFolder(utf8.report, utf8Folders.pages.parent_path().string()),
            "a wide page gives another link report than its UTF-8 text");
}

// A page with a UTF-16 or UTF-32 mark: refused when it breaks its encoding, otherwise cleaned
// as its text in UTF-8 is.
void checkWidePage(const PassInput& input, const test::WideForm& form) {
    const std::optional<std::string> text = wideToUtf8(input.page, form);
    if (!text) {
        const Cleaned refused = runCommand(input, makeFolders());
        require(refused.refused, "a page that breaks its wide encoding was cleaned");
        return;
    }
    if (refusedAsBinary(*text)) {
        // Bytes no single-byte text holds are text in a wide page, told by its mark.
        require(!runCommand(input, makeFolders()).refused,
                "a wide page whose text holds control characters was refused");
        return;
    }
    PassInput plain = input;
    plain.page = *text;
    const Folders folders = makeFolders();
    const Cleaned utf8 = runCommand(plain, folders);
    require(!utf8.refused, "a UTF-8 page was refused");
    checkInEncoding(input, input.page, form, utf8, folders);
}

void checkPass(const PassInput& input) {
    if (const test::WideForm* form = wideFormOf(input.page)) {
        checkWidePage(input, *form);
        return;
    }
    const Folders folders = makeFolders();
    const Cleaned whole = runCommand(input, folders);
    require(!whole.refused, "a single-byte page without text after a byte 26 was refused");
    require(!holdsEndMark(whole.report), "the link report holds byte 26");
    // Where the page is UTF-8, the same text in each wide encoding comes out the same.
    const std::string_view text = beforeEndMark(input.page);
    if (!text.empty() && test::codePointsOf(text)) {
        for (const auto& form : test::wideForms()) {
            if (!readsBackAs(text, form)) {
                continue;
            }
            const std::string page = test::encodeWide(text, form);
            checkInEncoding(input, page, form, whole, folders);
        }
    }
    require(!holdsEndMark(whole.text), "the cleaned page holds byte 26");
    require(test::visibleText(whole.text) == test::visibleText(text),
            "cleaning changed the page's visible text");
    if (input.page.find('<') == std::string_view::npos) {
        require(whole.text == beforeEndMark(input.page),
                "a page without \"<\" did not come out byte for byte");
    }

    const Folders again = makeFolders();
    // Writing through a 7-byte buffer crosses buffer ends often enough, at a seventh of the
    // system calls of a 1-byte one.
    const Cleaned bytewise = runSweeps(input, again, 1, 7);
    require(!bytewise.refused, "one-byte reads refused a page that the command cleaned");
    require(bytewise.text == whole.text,
            "reading one byte at a time gives another page than reading it whole");
    require(bytewise.report == whole.report,
            "reading one byte at a time gives another link report than reading it whole");
}

// Attributes that only mention "src", "SRC", "href", "name", "class" and "CLASS" (none of them on
// a keep list): inside longer names, and in values of every form (unquoted, in either quote, with
// blanks around "=", right before a name that follows its closing quote), and a name without a
// value. They end with a blank, so what follows them starts a new attribute.
constexpr std::string_view kDecoyAttributes =
    "xclass=src srcset=\"src SRC href\" hreflang = 'name class CLASS' ismap "
    "data-SRC=name lang=\"x\"title=href ";
// The same as a rule that cuts a tag down writes them: each after one space.
constexpr std::string_view kDecoysCutDown =
    " xclass=src srcset=\"src SRC href\" hreflang = 'name class CLASS' ismap "
    "data-SRC=name lang=\"x\" title=href";

// The page behind the start of an image, anchor or other tag, once as it is and once with the
// decoy attributes first: none of them is presentation or the rule's own attribute, so the tag
// keeps them, right after its name, and comes out otherwise the same. A rule that cuts the tag
// down writes each as a space and the attribute; a tag copied as it stands (style overrides kept,
// or a tag the page ends inside) keeps them as they were.
void checkDecoyAttributes(const PassInput& input) {
    static constexpr std::string_view kTags[] = {"img", "IMG", "a", "A", "div", "TD", "p"};
    const std::string_view tag = kTags[hashBytes(input.whole) % std::size(kTags)];
    const std::string start = "<" + std::string(tag) + " ";
    // Behind a tag a wide page is single-byte text: only what comes before a byte 26 is read.
    const std::string body(beforeEndMark(input.page));
    const std::string plainPage = start + body;
    const std::string decoyedPage = start + std::string(kDecoyAttributes) + body;
    PassInput plain = input;
    plain.page = plainPage;
    PassInput decoyed = input;
    decoyed.page = decoyedPage;
    const Cleaned without = runSweeps(plain, makeFolders(), TextReader::kDefaultBufferSize,
                                      ByteWriter::kDefaultBufferSize);
    const Cleaned with = runSweeps(decoyed, makeFolders(), TextReader::kDefaultBufferSize,
                                   ByteWriter::kDefaultBufferSize);
    std::string asWritten = without.text;
    asWritten.insert(start.size(), kDecoyAttributes);
    std::string cutDown = without.text;
    cutDown.insert(start.size() - 1, kDecoysCutDown);
    require(with.text == asWritten || with.text == cutDown,
            "attributes that only mention the attribute names changed what a tag kept");
    require(with.report == without.report,
            "attributes that only mention the attribute names changed the link report");
}

// Attributes that are no presentation, in the forms a page writes them (quoted either way,
// unquoted, with blanks around "=", upper case, without a value, a ">" inside quotes); each list
// ends with a valued attribute and a blank, so whatever the page puts after it starts a new
// attribute.
struct KeptCase {
    std::string_view tag;
    std::string_view attributes;
};
constexpr KeptCase kKeptCases[] = {
    {"img", "id=\"k1\" ALT = 'k>2' usemap=#k3 "},
    {"A", "ID=\"k1\" onclick = 'a>b' TARGET=k3 "},
    {"div", "id=\"k1\" DISABLED NAME = 'k 2' aria-label=\"k>3\" "},
    {"TD", "colspan=\"2\" HEADERS = 'k 2' id=k3 "},
    {"p", "id=\"k1\" dir = 'k 2' checked VALUE=k3 "},
};

// A tag with attributes that are no presentation, before the page's own: whatever the page holds,
// they come out right after the tag's name as the page wrote them, and cleaning the cleaned page
// keeps them so.
void checkKeptAttributes(const PassInput& input) {
    const KeptCase& c = kKeptCases[hashBytes(input.whole) % std::size(kKeptCases)];
    const std::string page =
        "<" + std::string(c.tag) + " " + std::string(c.attributes) +
        std::string(beforeEndMark(input.page)); // a wide page behind a tag is single-byte text
    PassInput once = input;
    once.page = page;
    const Cleaned cleaned = runSweeps(once, makeFolders(), TextReader::kDefaultBufferSize,
                                      ByteWriter::kDefaultBufferSize);
    const std::string written = " " + std::string(c.attributes.substr(0, c.attributes.size() - 1));
    const std::size_t at = 1 + c.tag.size();
    require(cleaned.text.compare(at, written.size(), written) == 0,
            "cleaning dropped or changed an attribute on a keep list");
    PassInput twice = input;
    twice.page = cleaned.text;
    const Cleaned again = runSweeps(twice, makeFolders(), TextReader::kDefaultBufferSize,
                                    ByteWriter::kDefaultBufferSize);
    require(again.text.compare(at, written.size(), written) == 0,
            "cleaning a cleaned page changed an attribute on a keep list");
}

// The page's text as a style sheet (its "<" left out, so that only the end tag ends it) behind
// paragraphs of a class that is dominant and a cell of a class in use: cleaned, and the cleaned
// page cleaned again by a command of its own with the same switches, it comes out the same. A
// whole page does not hold to this: the tag rules cut a malformed tag ("<>", "< a") into another
// malformed tag that the next clean cuts again.
void checkSheetCleanedAgain(const PassInput& input) {
    std::string sheet(beforeEndMark(input.page));
    std::erase(sheet, '<');
    const std::string page =
        "<p class=Main>a<p class=Main>b<td class=x>c<style>" + sheet + "</style><p class=Rare>d";
    PassInput once = input;
    once.page = page;
    const Cleaned cleaned = runSweeps(once, makeFolders(), TextReader::kDefaultBufferSize,
                                      ByteWriter::kDefaultBufferSize);
    PassInput twice = input;
    twice.page = cleaned.text;
    const Cleaned again = runSweeps(twice, makeFolders(), TextReader::kDefaultBufferSize,
                                    ByteWriter::kDefaultBufferSize);
    require(again.text == cleaned.text, "cleaning a cleaned style sheet changed it");
}

// A file that is not text is refused and left as it was.
void checkRefusedAsBinary(const PassInput& input) {
    const Cleaned refused = runCommand(input, makeFolders());
    require(refused.refused, "a file that is not text was cleaned");
}

// A single-byte page with text after a byte 26 is refused and left as it was.
void checkRefusedForEndMark(const PassInput& input) {
    const Cleaned refused = runCommand(input, makeFolders());
    require(refused.refused, "a page with text after a byte 26 was cleaned");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScratchScope scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    PassInput parsed = parse(input);
    std::string text;
    if (refusedAsBinary(parsed.page)) {
        checkRefusedAsBinary(parsed);
        // Made text, the page is still worth every other check.
        text = madeText(parsed.page);
        parsed.page = text;
    }
    if (wideFormOf(parsed.page) == nullptr && endMarkBeforeEnd(parsed.page)) {
        checkRefusedForEndMark(parsed);
        // What comes before the mark is still worth every other check.
        parsed.page = beforeEndMark(parsed.page);
    }
    checkPass(parsed);
    checkDecoyAttributes(parsed);
    checkKeptAttributes(parsed);
    if (wideFormOf(parsed.page) == nullptr) {
        checkSheetCleanedAgain(parsed);
    }
    if (scaleCheckDue(input)) {
        const std::string_view switches = input.substr(0, std::min(size, kSwitchBytes));
        checkLinearTime(parsed.page, [&](std::string_view page) {
            const std::string scaled = std::string(switches) + std::string(page);
            PassInput big = parse(scaled);
            runCommand(big, makeFolders());
        });
    }
    return 0;
}
