// Codec, signing and settings speeds: MD5 of a file, inflating hall payloads, signing one
// account request, and saving settings one after another.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/codec/ZlibCompress.h"
#include "services/files/FileUtils.h"
#include "services/net/UtilsEncode.h"
#include "services/storage/DataStorage.h"

namespace {

namespace fs = std::filesystem;

// The directory is made on the first call and the same path is returned afterwards. The process id
// in the name keeps two runs at the same time apart.
fs::path BenchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("gamehall-bench-codec-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A hall reply as the server sends it: JSON text, compressible but not trivially.
std::vector<uint8_t> HallPayload(size_t size) {
    // The fixed seed gives the same text on each run, so the compressed size and the timings can
    // be compared between runs.
    std::mt19937 rng(42);
    std::string text = "{\"cmd\":\"game\",\"result\":{\"action\":\"CMM_enter_match\",\"players\":[";
    while (text.size() < size) {
        text += "{\"userId\":" + std::to_string(rng() % 1000000) + ",\"nick\":\"player" + std::to_string(rng() % 5000) +
                "\",\"score\":" + std::to_string(rng() % 100000) + ",\"seat\":" + std::to_string(rng() % 4) + "},";
    }
    // The loop stops at or past the wanted size, and the cut makes it exact. It may fall in the
    // middle of a record, which does not matter because the text is only compressed and never
    // parsed.
    text.resize(size);
    return {text.begin(), text.end()};
}

void BM_Md5OfFile(benchmark::State& state) {
    // The argument is in MiB: 64 becomes 67,108,864 bytes.
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const std::string path = (BenchDir() / "md5.bin").string();
    {
        // The inner scope closes the stream, which flushes the last bytes to disk before the file
        // is hashed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        std::mt19937 rng(1);
        // 65,536 words of four bytes make 256 KiB blocks, so the 64 MiB file takes 256 writes and
        // little memory.
        std::vector<uint32_t> block(1 << 16);
        for (size_t written = 0; written < size; written += block.size() * 4) {
            for (auto& w : block) w = rng();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(services::FileUtils::GetMD5HashFromFile(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
    fs::remove(path);
}
BENCHMARK(BM_Md5OfFile)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Inflate64KiB(benchmark::State& state) {
    const auto plain = HallPayload(64 * 1024);
    // Compression happens once, before the loop, so only the inflating is timed.
    const auto packed = *services::ZlibCompress::CompressBytes(plain);
    for (auto _ : state) {
        auto out = services::ZlibCompress::DecompressBytesSubOne(packed);
        benchmark::DoNotOptimize(out);
    }
    // The rate counts inflated bytes, not packed ones, so it does not depend on how well the
    // payload compressed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
    state.counters["ratio"] = static_cast<double>(plain.size()) / static_cast<double>(packed.size());
}
BENCHMARK(BM_Inflate64KiB);

// The pair for the 1 MiB frame: the client's frame inflate (a new result vector per call) and,
// as the anchor, raw zlib inflate into a buffer allocated once, in the same run.
void BM_Inflate1MiB(benchmark::State& state) {
    const auto plain = HallPayload(1 << 20);
    const auto packed = *services::ZlibCompress::CompressBytes(plain);
    for (auto _ : state) {
        auto out = services::ZlibCompress::DecompressBytesSubOne(packed);
        // A failed or short result would count as a very fast inflate, so it turns the run into an
        // error.
        if (!out || out->size() != plain.size()) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_Inflate1MiB)->Unit(benchmark::kMicrosecond);

void BM_Inflate1MiBRawZlibAnchor(benchmark::State& state) {
    const auto plain = HallPayload(1 << 20);
    // Not const, unlike in the benchmarks above, because zlib's next_in is by default a pointer to
    // non-const bytes.
    auto packed = *services::ZlibCompress::CompressBytes(plain);
    // One byte more than the payload needs, so a correct result never fills the buffer to the end.
    std::vector<uint8_t> out(plain.size() + 1);
    // The zeroed struct matters: inflateInit reads the allocator fields, and null there selects
    // zlib's own allocation functions.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        state.SkipWithError("inflateInit failed");
        return;
    }
    for (auto _ : state) {
        // The reset keeps the state that inflateInit allocated, so its allocation stays out of the
        // measure. inflate moves the pointers and lowers the counts as it works, which is why all
        // four are set again for each pass.
        inflateReset(&zs);
        zs.next_in = packed.data();
        zs.avail_in = static_cast<uInt>(packed.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // With Z_FINISH the whole stream is expected in one call. Only Z_STREAM_END means it was
        // read to its end; Z_OK or Z_BUF_ERROR would mean that input or room ran out.
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the buffer as read, so the writes into it cannot be dropped.
        benchmark::ClobberMemory();
    }
    inflateEnd(&zs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_Inflate1MiBRawZlibAnchor)->Unit(benchmark::kMicrosecond);

void BM_SignOneRequest(benchmark::State& state) {
    // An order request: the secrets are read from the settings on every call, as in use.
    const services::UtilsEncode::Params params{
        {"appId", "10010"},         {"clientId", "android_5.71_ddz.mahjong"}, {"orderId", "20240101123456789"},
        {"prodCount", "1"},         {"prodId", "com.corvela.mahjong.gold6"},  {"timestamp", "1717171717"},
        {"userId", "12345678"},     {"remark", "first purchase & bonus"},
    };
    for (auto _ : state) benchmark::DoNotOptimize(services::UtilsEncode::GetUrlParamsWithNicai("code", params));
}
BENCHMARK(BM_SignOneRequest)->Unit(benchmark::kMicrosecond);

// One iteration is 1000 saves, so its time in milliseconds is the time of one save in microseconds.
void BM_ThousandSettingsSaves(benchmark::State& state) {
    // This has to precede the first save, so that the settings go into the benchmark's own folder,
    // which main removes at the end.
    engine::Application::SetPersistentDataPath((BenchDir() / "prefs").string());
    fs::create_directories(BenchDir() / "prefs");
    float v = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            services::DataStorage::SaveBGMVolume(v);
            // The value moves by 0.001 and returns to zero once past 0.99, so consecutive saves
            // carry different values and none is a repeat of the one before.
            v = v > 0.99f ? 0.0f : v + 0.001f;
        }
    }
    // Closes the settings store while its folder still exists; main deletes the folder only after
    // all the benchmarks have run.
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_ThousandSettingsSaves)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the temporary folder can be removed after the
// last benchmark. The error code form of remove_all keeps a failed removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
    return 0;
}
