// Loading a bundle of 200 text assets of 16 KiB from its file, every asset decoded (read, CRC
// checked, made a TextAsset), against its anchor in the same run: the same file read whole with
// fread and its bytes run through crc32. Target: the load within 1.3x of the anchor.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Engine.h"

namespace fs = std::filesystem;

namespace {

// Together 200 x 16,384 = 3,276,800 bytes of text, the payload of one load iteration.
constexpr int kAssets = 200;
constexpr size_t kAssetBytes = 16 * 1024;

// Writes the bundle on the first call and returns the same path afterwards, so both benchmarks
// read one file whichever runs first. The process id in the name keeps parallel runs apart.
const std::string& BundleFile() {
    static const std::string path = [] {
        const fs::path p = fs::temp_directory_path() / ("bench_assets_" + std::to_string(::getpid()) + ".bundle");
        engine::BundleWriter w("bench_text");
        // The fixed seed gives the same letters in every run, which keeps results comparable; the
        // text is refilled for each asset, so their contents differ.
        std::mt19937 rng(3);
        std::string text(kAssetBytes, ' ');
        for (int i = 0; i < kAssets; ++i) {
            for (auto& c : text) c = static_cast<char>('a' + rng() % 26);
            w.Add("Assets/Text/t" + std::to_string(i) + ".json", engine::AssetType::Text, std::string_view(text));
        }
        std::string error;
        if (!w.WriteFile(p.string(), {}, &error)) throw std::runtime_error(error);
        std::atexit([] {
            std::error_code ec;
            fs::remove(BundleFile(), ec);
        });
        return p.string();
    }();
    return path;
}

void BM_LoadBundle200TextAssets(benchmark::State& state) {
    engine::Engine::Reset();
    const std::string& path = BundleFile();
    std::vector<std::string> names;
    // Built outside the timed loop so that string work is not measured. The names must match those
    // BundleFile writes.
    for (int i = 0; i < kAssets; ++i) names.push_back("Assets/Text/t" + std::to_string(i) + ".json");
    size_t bytes = 0;
    for (auto _ : state) {
        auto* b = engine::AssetBundle::LoadFromFile(path);
        if (!b) {
            state.SkipWithError("the bundle did not load");
            break;
        }
        for (const auto& n : names) {
            auto* t = b->LoadAsset<engine::TextAsset>(n);
            if (!t) state.SkipWithError("an asset did not load");
            else bytes += t->size();
        }
        // Inside the loop, so unloading is part of the measured time. The sizes have been added up
        // before it.
        b->Unload(true);
    }
    benchmark::DoNotOptimize(bytes);
    // The sum already spans all iterations, unlike in the anchor, which multiplies: 10 iterations
    // of full assets give 32,768,000.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    engine::Engine::Reset();
}
// Both benchmarks report in microseconds, so their times can be divided directly for the ratio.
BENCHMARK(BM_LoadBundle200TextAssets)->Unit(benchmark::kMicrosecond);

void BM_LoadBundleAnchorFreadCrc32(benchmark::State& state) {
    const std::string& path = BundleFile();
    // Allocated once, before timing starts, and sized to the whole file so that a single fread can
    // take it all.
    std::vector<unsigned char> buf(fs::file_size(path));
    uLong crc = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buf.data(), 1, buf.size(), f);
        std::fclose(f);
        crc = crc32(0L, buf.data(), static_cast<uInt>(got));
        benchmark::DoNotOptimize(crc);
    }
    // Counts the whole file, container data included, while the load counts only asset text.
    // Compare the two by time, not by bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(BM_LoadBundleAnchorFreadCrc32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
