// Throughput of the first sweep over a large page of typical markup, file to file.
#include "cleaning/first_sweep.h"
#include "typical_page.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

// The argument is the page size in MiB: 64 << 20 asks for 67108864 bytes.
void FirstSweepTypicalPage(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qb-bench-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps two runs at once from sharing files.
    std::filesystem::create_directories(dir);
    const auto page = dir / "page.htm";
    qb::bench::writeTypicalPage(page, static_cast<std::size_t>(state.range(0)) << 20);
    // The page is made of whole blocks and so overshoots the size asked for; the rate is reckoned
    // from the real size.
    const auto size = std::filesystem::file_size(page);

    qb::CleaningOptions options;
    options.removeStyleOverrides = false;
    options.removeStyleOverridesExceptTables = false;
    qb::TextReader in;
    qb::ByteWriter out;
    qb::ProgressGauge gauge;
    for (auto _ : state) {
        in.open(page);
        out.create(dir / "out.htm");
        // The sweep state is made anew for each pass, while reader, writer and gauge are reused.
        qb::SweepState sweep(in, out, options, gauge);
        qb::FirstSweep(sweep).run();
        out.close();
        in.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
    std::filesystem::remove_all(dir);
}

BENCHMARK(FirstSweepTypicalPage)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
