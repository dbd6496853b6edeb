// The style declaration filter over generated Word-like sheets of growing size, every property
// switch on: reading, joining and writing should grow linearly with the number of rules.
#include "batch/progress_gauge.h"
#include "options/cleaning_options.h"
#include "options/property_table.h"
#include "pageio/byte_writer.h"
#include "pageio/text_reader.h"
#include "style/style_declaration_filter.h"
#include "word_style_rule.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes only what follows a style start tag, through the end tag, because the benchmark hands the
// file straight to the filter with no sweep before it to read the start tag.
void writeSheet(const std::filesystem::path& path, int rules) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<!--\r\n /* Style Definitions */\r\n";
    for (int i = 0; i < rules; ++i) {
        out << qb::bench::wordStyleRule(static_cast<std::size_t>(i));
    }
    out << "-->\r\n</style>\r\n";
}

void StyleFilterWordSheet(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qb-style-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto sheet = dir / "sheet.htm";
    writeSheet(sheet, static_cast<int>(state.range(0)));

    qb::CleaningOptions options;
    for (const qb::PropertySwitch& entry : qb::propertySwitches()) {
        // Each table entry holds a pointer to a member of the options, so a switch added to the
        // table is turned on here too.
        options.*entry.member = true;
    }
    qb::TextReader in;
    qb::ByteWriter out;
    for (auto _ : state) {
        in.open(sheet);
        out.create("/dev/null"); // the filter's time, not the disk's
        qb::ProgressGauge gauge;
        qb::styleDeclarationFilter(in, out, options, gauge);
        out.close();
        in.close();
    }
    // Counts the bytes of the sheet read, not those written, for each pass; the size must be taken
    // before the folder is removed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(sheet)));
    std::filesystem::remove_all(dir);
}

// Each size is ten times the one before, so linear growth shows as about ten times the time and a
// nearly steady byte rate.
BENCHMARK(StyleFilterWordSheet)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
