#pragma once

// What the fuzz targets share: breaking off with a message when an invariant fails, a scratch
// folder for the pages, switches taken from the input's first bytes, and the check that the
// time a command takes grows linearly with the page.
#include "support/temp_dir.h"
#include "support/wide_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qb::fuzz {

// Prints "invariant broken: " + what and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view what);
inline void require(bool holds, std::string_view what) {
    if (!holds) {
        fail(what);
    }
}

// The folder `name`, empty, in a scratch folder of this process under QB_FUZZ_SCRATCH when that
// is set, else under /dev/shm (or the temporary folder when /dev/shm cannot be used).
std::filesystem::path freshFolder(std::string_view name);
// Removes the scratch folder when an input is done. libFuzzer may end the process without
// running exit handlers, so each input cleans up after itself.
class ScratchScope {
  public:
    ScratchScope() = default;
    ~ScratchScope();
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
};

// File helpers shared with the tests (a failure throws, which ends the fuzz run with its message).
using test::listFolder;
using test::readFile;
using test::writeFile;

// The text before its first end mark (byte 26): all that a reader ever reads of it.
std::string_view beforeEndMark(std::string_view text);
bool holdsEndMark(std::string_view text);
// Whether a single-byte page holds a byte 26 that is not its last byte: the commands refuse it.
bool endMarkBeforeEnd(std::string_view page);
// Whether the commands refuse a page as binary data (a wide page, told by its mark, never is).
bool refusedAsBinary(std::string_view page);
// The page with what makes it binary data made blanks (each binary data byte among the bytes
// looked at, then the first byte of a signature it starts with): what the commands take for
// text, with everything else where it was.
std::string madeText(std::string_view page);
// The encoding named by the UTF-16 or UTF-32 byte-order mark the page starts with (the UTF-32
// LE mark before the UTF-16 LE one, its first half), or null for a single-byte page.
const test::WideForm* wideFormOf(std::string_view page);
// A wide page's text in UTF-8 without the end mark that may end it, as the commands read it;
// nothing when it breaks its encoding, holds nothing but its mark or holds text after an end
// mark (the commands refuse it).
std::optional<std::string> wideToUtf8(std::string_view page, const test::WideForm& form);
// Whether `text` written in `form` is read back in `form`: a UTF-16LE text that starts with
// U+0000 begins with the UTF-32LE mark, which is looked for first.
bool readsBackAs(std::string_view text, const test::WideForm& form);
// The report with every occurrence of `folder` taken out, so that runs in two folders compare.
std::string withoutFolder(std::string report, const std::string& folder);

// Reads switches one bit at a time from the first bytes of an input; bits past its end are 0.
class SwitchBits {
  public:
    SwitchBits(std::string_view bytes) : bytes_(bytes) {}
    bool next();
    // The next `count` bits as a number, lowest bit first.
    unsigned nextNumber(int count);

  private:
    std::string_view bytes_;
    std::size_t bit_ = 0;
};

std::uint64_t hashBytes(std::string_view bytes);

// Whether this input also gets the linear time check: chosen by the input's hash, so a run of
// a saved input repeats it. One input in QB_FUZZ_SCALE_EVERY (default 2048) is chosen; 1 chooses
// every input, 0 none.
bool scaleCheckDue(std::string_view input);

// Runs `run` over `body` (byte 26 left out) repeated to about 64 KiB and to 16 times that (1 MiB),
// and fails when the larger page takes more than kGrowthLimit times the processor time of the
// smaller one (each the better of two runs), after up to three tries. A linear command stays
// near 16; a quadratic one reaches 256.
// QB_FUZZ_SCALE_VERBOSE set prints the times measured.
void checkLinearTime(std::string_view body, const std::function<void(std::string_view)>& run);

} // namespace qb::fuzz
