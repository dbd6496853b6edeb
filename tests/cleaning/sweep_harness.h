#pragma once

// Runs the first sweep over a text through real files, as the cleaning command does.
#include "cleaning/first_sweep.h"
#include "support/temp_dir.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace qb::test {

struct Swept {
    std::string text;
    std::vector<int> progress; // every position the gauge took
};

class RecordingProgress : public ProgressSink {
  public:
    void progressChanged(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

// Runs `sweep` (given the state of a page) over `input` written to a real file, with streams
// buffered by `bufferSize` bytes (1 makes every read cross a buffer boundary), and returns what
// it wrote.
template <typename Sweep>
std::string sweepFile(std::string_view input, const CleaningOptions& options, ProgressGauge& gauge,
                      std::size_t bufferSize, Sweep sweep) {
    TempDir dir;
    writeFile(dir / "page.htm", input);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(dir / "page.htm");
    out.create(dir / "out");
    SweepState state(in, out, options, gauge);
    sweep(state);
    out.close();
    in.close();
    return readFile(dir / "out");
}

// The first sweep over a text, with every position the gauge took.
inline Swept sweepText(std::string_view input, const CleaningOptions& options,
                       std::size_t bufferSize) {
    RecordingProgress progress;
    ProgressGauge gauge(&progress);
    std::string text = sweepFile(input, options, gauge, bufferSize,
                                 [](SweepState& state) { FirstSweep(state).run(); });
    return {std::move(text), progress.positions};
}

// The buffer sizes every rewriting case runs with.
inline const std::vector<std::size_t> kBufferSizes{1, 7, 65536};

// A test name made of a case's description.
inline std::string caseName(std::string name) {
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

} // namespace qb::test

#include "cleaning/second_sweep.h"

namespace qb::test {

// Runs the second sweep over a text (a first sweep's result) with the given selectors in use.
inline std::string secondSweepText(std::string_view input, const UsedSelectors& used,
                                   const ParagraphChoice& choice, std::size_t bufferSize) {
    CleaningOptions options;
    ProgressGauge gauge;
    return sweepFile(input, options, gauge, bufferSize,
                     [&](SweepState& state) { SecondSweep(state, used, choice).run(); });
}

} // namespace qb::test
