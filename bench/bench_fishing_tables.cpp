// Loading the fishing configuration tables: the sample content, and a generated large set (the
// item table at 5,000 rows read in both its views, and a route table of 500 routes of 30 points
// read through the table reader with every coordinate converted). Texts are served from memory
// so the figures are the reader's and the loaders', not the disk's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigText.h"
#include "fishing/foundation/config/RawTable.h"
#include "platform/core/Debug.h"

namespace {

using fishing::Config;
using fishing::ConfigText;
using Texts = std::map<std::string, std::string, std::less<>>;

// Derived from this source's path as the compiler was given it, so the content tree must still be
// there at run time.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / "../content/packages/BasePackage";

Texts SampleTexts() {
    Texts texts;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kContent)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Keys are relative to the package root with forward slashes on every platform, since they
        // are looked up by paths such as the item table's below. Binary mode keeps the bytes as
        // they are on disk.
        texts[std::filesystem::relative(e.path(), kContent).generic_string()] = ss.str();
    }
    return texts;
}

// The installed reader keeps a reference to texts, so the map must outlive it; the benchmarks call
// ConfigText::Reset before their map goes away. Each read returns a copy of the text, and that
// copy is part of the load time.
void Serve(const Texts& texts) {
    ConfigText::Install([&texts](std::string_view path) -> std::optional<std::string> {
        auto it = texts.find(path);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    });
}

// Repeats the sample's first data row under new ids, 1001 to 6000 for 5,000 rows, so that no two
// rows share an id. The sample needs a header and a first row that holds a tab and ends in a
// newline, because rest carries that newline into each copy.
std::string LargeItemTable(const std::string& sample, int rows) {
    const std::string header = sample.substr(0, sample.find('\n') + 1);
    const std::string firstRow = sample.substr(header.size(), sample.find('\n', header.size()) - header.size() + 1);
    const std::string rest = firstRow.substr(firstRow.find('\t'));
    std::string out = header;
    out.reserve(header.size() + rest.size() * static_cast<size_t>(rows) + 8 * static_cast<size_t>(rows));
    for (int i = 1; i <= rows; ++i) out += std::to_string(1000 + i) + rest;
    return out;
}

// "id<TAB>speed<TAB>x,y,z;x,y,z;..." per route.
std::string RouteTable(int routes, int points) {
    std::string out = "id\tspeed\tpoints\n";
    for (int r = 1; r <= routes; ++r) {
        out += std::to_string(r) + "\t1.5\t";
        for (int p = 0; p < points; ++p) {
            // The separator goes before each point but the first. A trailing one would make
            // ReadRoutes count an extra, empty coordinate.
            if (p) out += ';';
            // Route 1 begins 1.000000,640.250000,-0.5;38.500000,628.125000,-1.5 because
            // std::to_string writes six decimals.
            out += std::to_string(p * 37.5 + r) + "," + std::to_string(640.25 - p * 12.125) + ",-" + std::to_string(p % 7) + ".5";
        }
        out += '\n';
    }
    return out;
}

// Every coordinate of every route, converted as the route loader does.
size_t ReadRoutes(const std::string& text) {
    const auto table = fishing::RawTable::Parse(text);
    const auto column = static_cast<size_t>(table.ColumnIndex("points"));
    size_t coordinates = 0;
    float sum = 0;
    for (const auto row : table) {
        const std::string_view points = row.Cell(column);
        size_t start = 0;
        // i runs one past the last character so that the end of the cell closes the final number.
        // The cell "1,2,3;4,5,6" gives six coordinates, and a route of 30 points gives 90.
        for (size_t i = 0; i <= points.size(); ++i) {
            if (i < points.size() && points[i] != ',' && points[i] != ';') continue;
            sum += fishing::cell::Float(points.substr(start, i - start));
            ++coordinates;
            start = i + 1;
        }
    }
    benchmark::DoNotOptimize(sum);
    return coordinates;
}

void BM_LoadSampleTables(benchmark::State& state) {
    const Texts texts = SampleTexts();
    Serve(texts);
    engine::Debug::Capture quiet;
    for (auto _ : state) {
        // Nothing is cleared between iterations, so from the second one on this loads over tables
        // already filled.
        Config::Init();
        benchmark::DoNotOptimize(Config::GetFish(1));
    }
    Config::Clear();
    ConfigText::Reset();
}
BENCHMARK(BM_LoadSampleTables)->Unit(benchmark::kMillisecond);

void BM_LoadLargeSet(benchmark::State& state) {
    Texts texts = SampleTexts();
    auto& items = texts["Assets/GameRes/Config/ct/ct_item_new"];
    items = LargeItemTable(items, 5000);
    const std::string routes = RouteTable(500, 30);
    Serve(texts);
    engine::Debug::Capture quiet;
    for (auto _ : state) {
        Config::Init();
        benchmark::DoNotOptimize(ReadRoutes(routes));
    }
    // Checks that the whole set was really read: one item per generated row, and 500 routes of 30
    // points with three coordinates each, 45,000 in all.
    if (Config::inst().items.size() != 5000 || ReadRoutes(routes) != 500 * 30 * 3) state.SkipWithError("wrong counts");
    Config::Clear();
    ConfigText::Reset();
}
BENCHMARK(BM_LoadLargeSet)->Unit(benchmark::kMillisecond);

void BM_RawTableParse(benchmark::State& state) {
    const Texts texts = SampleTexts();
    const std::string items = LargeItemTable(texts.at("Assets/GameRes/Config/ct/ct_item_new"), 5000);
    for (auto _ : state) benchmark::DoNotOptimize(fishing::RawTable::Parse(items).size());
    // Total bytes over all iterations, which lets the library report parsing speed as bytes per
    // second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_RawTableParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
