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

// Streams buffered by `bufferSize` bytes: 1 makes every read cross a buffer boundary.
inline Swept sweepText(std::string_view input, const CleaningOptions& options,
                       std::size_t bufferSize) {
    TempDir dir;
    writeFile(dir / "page.htm", input);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(dir / "page.htm");
    out.create(dir / "out");
    RecordingProgress progress;
    ProgressGauge gauge(&progress);
    SweepState state(in, out, options, gauge);
    FirstSweep(state).run();
    out.close();
    in.close();
    return {readFile(dir / "out"), progress.positions};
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
    TempDir dir;
    writeFile(dir / "page.htm", input);
    TextReader in(bufferSize);
    ByteWriter out(bufferSize);
    in.open(dir / "page.htm");
    out.create(dir / "out");
    CleaningOptions options;
    ProgressGauge gauge;
    SweepState state(in, out, options, gauge);
    SecondSweep(state, used, choice).run();
    out.close();
    in.close();
    return readFile(dir / "out");
}

} // namespace qb::test
