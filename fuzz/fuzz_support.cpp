/*
 * Backs the invariant checks with disposable files, models of how a page's text is read, and
 * timing. A broken invariant ends in fail(), which aborts the process, so callers need no error
 * path. Folders hang off one root per process: freshFolder() empties a subfolder of it, and the
 * ScratchScope destructor removes the whole root, so paths hold only until then. The binary checks
 * ask wideFormOf() first and look at single bytes only when it finds no mark. scaleCheckDue()
 * picks inputs by hash, and checkLinearTime() then compares processor time at two page sizes.
 */
#include "fuzz_support.h"

#include "pageio/text_sniff.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace qb::fuzz {

namespace {

constexpr std::size_t kSmallPage = 64 * 1024;
constexpr std::size_t kGrowth = 16;
// Generous on purpose: a loaded machine must not make a linear command look quadratic.
constexpr double kGrowthLimit = 48.0;
// Added to the limit so that timer noise on very short runs does not count: with 0.001 s for the
// small page, the large one may take 48 * 0.001 + 0.05 = 0.098 s.
constexpr double kSlackSeconds = 0.05;
constexpr int kTries = 3;

std::filesystem::path scratchBase() {
    if (const char* chosen = std::getenv("QB_FUZZ_SCRATCH"); chosen != nullptr && *chosen != 0) {
        return chosen;
    }
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

// The folder's name is drawn once; the folder is made again when an input needs it after the
// previous one removed it.
const std::filesystem::path& scratchRoot() {
    static const std::filesystem::path root = [] {
        // mkdtemp writes the drawn letters over the X's in place, so the pattern must be a string
        // of its own that can be changed.
        std::string pattern = (scratchBase() / "qbfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("cannot create a scratch folder under " + scratchBase().string());
        }
        return std::filesystem::path(pattern);
    }();
    // Runs on every call, since a ScratchScope may have removed the folder since the last one.
    // EEXIST is the ordinary case of a folder still there.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        fail("cannot create the scratch folder " + root.string());
    }
    return root;
}

std::string repeated(std::string_view body, std::size_t times) {
    std::string page;
    page.reserve(body.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        page += body;
    }
    return page;
}

// The processor time of this thread: unlike the time on the clock, other programs that load the
// machine hardly change it. The commands run in this thread (link answers come deferred or at
// once, never from another thread).
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsFor(const std::function<void(std::string_view)>& run, std::string_view page) {
    const double start = threadSeconds();
    run(page);
    return threadSeconds() - start;
}

// The shorter of two runs.
double bestOfTwo(const std::function<void(std::string_view)>& run, std::string_view page) {
    return std::min(secondsFor(run, page), secondsFor(run, page));
}

} // namespace

void fail(std::string_view what) {
    // Written whole: a text from the page may hold NUL bytes.
    std::fputs("\ninvariant broken: ", stderr);
    std::fwrite(what.data(), 1, what.size(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    // abort() runs no destructors, so the scratch folder of a failing input stays on disk.
    std::abort();
}

ScratchScope::~ScratchScope() {
    std::error_code ignored;
    // The error code form does not throw on a file system error; an exception leaving a destructor
    // would end the process.
    std::filesystem::remove_all(scratchRoot(), ignored);
}

// A second call with the same name deletes what the first one's folder held, so results must be
// read out before asking again.
std::filesystem::path freshFolder(std::string_view name) {
    const std::filesystem::path folder = scratchRoot() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string_view beforeEndMark(std::string_view text) {
    return text.substr(0, text.find('\x1a'));
}

bool holdsEndMark(std::string_view text) {
    return text.find('\x1a') != std::string_view::npos;
}

bool refusedAsBinary(std::string_view page) {
    return wideFormOf(page) == nullptr && binarySign(page.substr(0, kTextSniffLength));
}

std::string madeText(std::string_view page) {
    std::string text(page);
    // Each pass blanks one byte and then looks again, until no sign is left. A signature is broken
    // at its first byte, any other sign at its own position. A page with a wide mark comes back
    // unchanged.
    while (const std::optional<BinarySign> sign =
               wideFormOf(text) == nullptr
                   ? binarySign(std::string_view(text).substr(0, kTextSniffLength))
                   : std::nullopt) {
        text[sign->format != nullptr ? 0 : sign->position] = ' ';
    }
    return text;
}

bool endMarkBeforeEnd(std::string_view page) {
    const std::size_t mark = page.find('\x1a');
    // A mark in last place is allowed: "ab" plus byte 26 gives 2 + 1 == 3, so false. With two
    // marks at the end the first one decides, and the result is true.
    return mark != std::string_view::npos && mark + 1 != page.size();
}

const test::WideForm* wideFormOf(std::string_view page) {
    const auto& forms = test::wideForms();
    for (const std::size_t i :
         {std::size_t{2}, std::size_t{3}, std::size_t{0}, std::size_t{1}}) { // UTF-32 first
        if (page.starts_with(forms[i].mark)) {
            return &forms[i];
        }
    }
    return nullptr;
}

std::optional<std::string> wideToUtf8(std::string_view page, const test::WideForm& form) {
    const auto size = static_cast<std::size_t>(form.unitBytes);
    const auto unitAt = [&](std::size_t at) {
        std::uint32_t unit = 0;
        for (std::size_t k = 0; k < size; ++k) {
            const auto byte = static_cast<unsigned char>(page[at + k]);
            // Big-endian puts the first byte highest: bytes 00 41 are shifted by 8 and 0, giving
            // 0x41. Little-endian reads the same unit from 41 00.
            unit |= static_cast<std::uint32_t>(byte) << (8 * (form.bigEndian ? size - 1 - k : k));
        }
        return unit;
    };
    if (page.size() == form.mark.size()) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t at = form.mark.size(); at < page.size(); at += size) {
        // A unit cut off by the end of the page; it must be caught before unitAt() reads past the
        // view.
        if (at + size > page.size()) {
            return std::nullopt;
        }
        std::uint32_t point = unitAt(at);
        if (size == 2 && point >= 0xD800 && point <= 0xDBFF) {
            if (at + 4 > page.size() || unitAt(at + 2) < 0xDC00 || unitAt(at + 2) > 0xDFFF) {
                return std::nullopt;
            }
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of 2 skips the low half, and the loop's own step skips the high one.
            point = 0x10000 + ((point - 0xD800) << 10U) + (unitAt(at + 2) - 0xDC00);
            at += 2;
        } else if ((point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return std::nullopt;
        }
        // An end mark counts only as the last unit. A page of just its byte-order mark and an end
        // mark thus yields an empty text, not nothing.
        if (point == 0x1A) {
            if (at + size < page.size()) {
                return std::nullopt;
            }
            break;
        }
        test::appendUtf8(text, point);
    }
    return text;
}

bool readsBackAs(std::string_view text, const test::WideForm& form) {
    return !(form.unitBytes == 2 && !form.bigEndian && text.starts_with('\0'));
}

std::string withoutFolder(std::string report, const std::string& folder) {
    // The search goes on at the place of the cut, because the text behind it has moved there. The
    // folder must not be empty: an empty string is found everywhere and the loop would not end.
    for (std::size_t at = report.find(folder); at != std::string::npos;
         at = report.find(folder, at)) {
        report.erase(at, folder.size());
    }
    return report;
}

// Bits come lowest first within a byte, so bit 10 is byte 1, shift 2. The order of calls fixes
// which switch a bit feeds, so a new call in between shifts the meaning of saved inputs.
bool SwitchBits::next() {
    const std::size_t byte = bit_ / 8;
    const unsigned shift = static_cast<unsigned>(bit_ % 8);
    ++bit_;
    if (byte >= bytes_.size()) {
        return false;
    }
    return ((static_cast<unsigned char>(bytes_[byte]) >> shift) & 1U) != 0;
}

unsigned SwitchBits::nextNumber(int count) {
    unsigned number = 0;
    for (int i = 0; i < count; ++i) {
        // Bits read as 1, 0, 1 give 5. The count must not exceed the width of unsigned.
        number |= (next() ? 1U : 0U) << i;
    }
    return number;
}

std::uint64_t hashBytes(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the high bits where char
        // is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool scaleCheckDue(std::string_view input) {
    static const std::uint64_t every = [] {
        const char* text = std::getenv("QB_FUZZ_SCALE_EVERY");
        // Text that is no number parses as 0, which turns the check off; the test for 0 below also
        // keeps the modulo from dividing by zero.
        return text != nullptr ? std::strtoull(text, nullptr, 10) : 2048ULL;
    }();
    return every != 0 && hashBytes(input) % every == 0;
}

void checkLinearTime(std::string_view body, const std::function<void(std::string_view)>& run) {
    std::string unit;
    for (const char c : body) {
        // Reading stops at a byte 26, so one left in would end both pages in their first copy and
        // hide any growth.
        if (c != '\x1a') {
            unit += c;
        }
    }
    if (unit.empty()) {
        return;
    }
    // A unit of 100 bytes is repeated 656 times, giving 65600 bytes, and 10496 times for the large
    // page. A unit above 64 KiB is taken once.
    const std::size_t times = kSmallPage / unit.size() + 1;
    const std::string small = repeated(unit, times);
    const std::string large = repeated(unit, times * kGrowth);
    // A first run of the large page, not timed, maps the memory and the file blocks it needs, so
    // that the timed runs of both sizes find the same conditions.
    run(large);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        smallSeconds = bestOfTwo(run, small);
        largeSeconds = bestOfTwo(run, large);
        if (std::getenv("QB_FUZZ_SCALE_VERBOSE") != nullptr) {
            std::fprintf(stderr, "linear time check: %zu bytes %.4f s, %zu bytes %.4f s\n",
                         small.size(), smallSeconds, large.size(), largeSeconds);
        }
        // One try within the limit is enough to pass; a failure needs every try made to be over
        // it.
        if (largeSeconds <= kGrowthLimit * smallSeconds + kSlackSeconds) {
            return;
        }
        if (largeSeconds > 4 * kGrowthLimit * smallSeconds + kSlackSeconds) {
            break; // far past the limit: no load on the machine explains that
        }
    }
    char message[256];
    std::snprintf(message, sizeof message,
                  "time grows faster than the page: %zu bytes took %.3f s, %zu bytes %.3f s "
                  "(more than %.0f times as long for %zu times the bytes)",
                  small.size(), smallSeconds, large.size(), largeSeconds, kGrowthLimit, kGrowth);
    fail(message);
}

} // namespace qb::fuzz
