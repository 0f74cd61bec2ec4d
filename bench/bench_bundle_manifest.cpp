// Reading the hall's bundle manifest: 20,000 records in either form must take under 40 ms of CPU.
#include <benchmark/benchmark.h>

#include <string>

#include "services/assets/AssetBundleDataReader.h"

namespace {

constexpr int kRecords = 20000;
// Records take their bundle by remainder, so five records share each bundle: records 0, 4000,
// 8000, 12000 and 16000 all name bundle 0.
constexpr int kBundles = 4000;

std::string Bundle(int i) { return "hall.ui.bundle" + std::to_string(i) + ".ab"; }

// A record is a run of lines closed by an empty one: path, bundle, file name, a 32-character
// string, two numbers, then two further bundles. Bundle names are written out in full each time.
std::string TextManifest() {
    std::string s = "ABDT\n";
    for (int i = 0; i < kRecords; ++i) {
        const int b = i % kBundles;
        s += "Assets/AssetsMJ/ABRes/UI/Panel" + std::to_string(i) + "/Panel" + std::to_string(i) + ".prefab\n";
        s += Bundle(b) + "\nPanel" + std::to_string(i) + ".prefab\n0123456789abcdef0123456789abcdef\n1\n2\n";
        // The remainder wraps at the end of the range, so records of bundle 3999 name bundles 0
        // and 6, which exist.
        s += Bundle((b + 1) % kBundles) + "\n" + Bundle((b + 7) % kBundles) + "\n\n";
    }
    return s;
}

// Writes the low byte first whatever the machine's own byte order; 4000 (0xFA0) becomes A0 0F 00
// 00. The cast to unsigned makes the shifts well defined for negative values too.
void Put32(std::string& s, int32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
}
// The length goes first, seven bits to a byte, low bits first, with the top bit set while more
// follow: 200 becomes C8 01. The loop runs at least once, so an empty string is still written, as
// a single zero byte.
void PutString(std::string& s, const std::string& t) {
    size_t n = t.size();
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        s.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    s += t;
}

// Bundle names are stored once in a table at the front, and the records refer to them by index.
// The order of the table must therefore match the numbers given to Bundle().
std::string BinaryManifest() {
    std::string s = "ABDB";
    Put32(s, kBundles);
    for (int b = 0; b < kBundles; ++b) PutString(s, Bundle(b));
    for (int i = 0; i < kRecords; ++i) {
        const int b = i % kBundles;
        PutString(s, "Assets/AssetsMJ/ABRes/UI/Panel" + std::to_string(i) + "/Panel" + std::to_string(i) + ".prefab");
        Put32(s, b);
        PutString(s, "Panel" + std::to_string(i) + ".prefab");
        PutString(s, "0123456789abcdef0123456789abcdef");
        Put32(s, 1);
        Put32(s, 2);
        Put32(s, (b + 1) % kBundles);
        Put32(s, (b + 7) % kBundles);
    }
    // The empty string stands where the next record's path would begin, and adds one zero byte
    // after the last record.
    PutString(s, "");
    return s;
}

void Read(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        auto reader = services::MakeAssetBundleDataReader(bytes);
        bool done = false;
        reader->Read(bytes, [&] { done = true; });  // no host: read at once, every record
        // Paths are unique by record number, so a full count shows that no record was lost or
        // merged with another.
        if (!done || reader->fullName2ABName.size() != kRecords) state.SkipWithError("the manifest was not read whole");
        benchmark::DoNotOptimize(reader);
        state.PauseTiming();  // the index lives as long as the client; its teardown is not the read
        reader.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The manifest is built before Read starts its loop, so generating the text is not timed; the
// temporary lives until the call returns.
void BM_ReadTextManifest20k(benchmark::State& state) { Read(state, TextManifest()); }
void BM_ReadBinaryManifest20k(benchmark::State& state) { Read(state, BinaryManifest()); }
BENCHMARK(BM_ReadTextManifest20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryManifest20k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
