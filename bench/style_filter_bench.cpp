// The style declaration filter over generated Word-like sheets of growing size, every property
// switch on: reading, joining and writing should grow linearly with the number of rules.
#include "cleaning/byte_writer.h"
#include "cleaning/progress_gauge.h"
#include "cleaning/text_reader.h"
#include "style/cleaning_options.h"
#include "style/property_table.h"
#include "style/style_declaration_filter.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const kFonts[] = {"Times New Roman", "Arial", "Courier New", "Verdana", "Tahoma"};

// One paragraph style as Word writes it: a few declarations shared by many styles, a few that
// vary, and mso- properties that no switch keeps.
std::string wordRule(int i) {
    const std::string name = "Style" + std::to_string(i);
    std::string rule = "p." + name + ", li." + name + ", div." + name + "\r\n";
    rule += "\t{mso-style-name:\"Style " + std::to_string(i) + "\";\r\n";
    rule += "\tmargin:0cm;\r\n";
    rule += "\tmargin-bottom:" + std::to_string(i % 7) + ".0pt;\r\n";
    rule += "\ttext-indent:" + std::to_string(i % 50) + ".0pt;\r\n";
    rule += "\tmso-pagination:widow-orphan;\r\n";
    rule += "\tfont-size:" + std::to_string(8 + i % 9) + ".0pt;\r\n";
    rule += "\tfont-family:\"" + std::string(kFonts[i % 5]) + "\";\r\n";
    rule += "\tmso-fareast-font-family:\"Times New Roman\";\r\n";
    rule += "\tline-height:" + std::to_string(100 + i % 37) + "%;\r\n";
    rule += "\tcolor:#" + std::to_string(100000 + i % 4000) + ";\r\n";
    rule += "\twidth:" + std::to_string(i) + "px;}\r\n";
    return rule;
}

void writeSheet(const std::filesystem::path& path, int rules) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<!--\r\n /* Style Definitions */\r\n";
    for (int i = 0; i < rules; ++i) {
        out << wordRule(i);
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(sheet)));
    std::filesystem::remove_all(dir);
}

BENCHMARK(StyleFilterWordSheet)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
