// The resumable downloader on loopback: one large file end to end (target: at least 200 MB/s),
// and the resume of a 100 MB file of which most is already held, which must cost only the bytes
// still missing (the held bytes are neither fetched nor read again).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/testing/TestHttpServer.h"
#include "services/download/DownZip.h"

namespace {

namespace fs = std::filesystem;
using services::DownZip;

// A server of one in-memory file with ranges, so the client's side is what is measured.
struct Served {
    explicit Served(size_t size) : body(std::make_shared<std::string>(size, '\0')) {
        for (size_t i = 0; i < size; i += 4096) (*body)[i] = static_cast<char>(i / 4096);
        auto b = body;
        http.server().Get("/file.bin", [b, this](const httplib::Request& req, httplib::Response& res) {
            sentFrom = 0;
            if (req.has_header("Range")) {
                const std::string r = req.get_header_value("Range");
                sentFrom = std::stoull(r.substr(r.find('=') + 1));
            }
            res.set_content_provider(b->size(), "application/octet-stream",
                                     [b](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(b->data() + offset, std::min<size_t>(length, 1 << 20));
                                     });
        });
        http.Start();
        root = fs::temp_directory_path() / ("gamehall-bench-downloads-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        engine::Application::SetPersistentDataPath((root / "data").string());
    }
    ~Served() {
        http.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // One download to its end; false when it failed.
    bool Fetch() {
        bool ended = false, ok = false;
        DownZip::MaxTryTime = DownZip::kMaxTryTime;
        DownZip::Sync({http.url("/file.bin"), (root / "out").string(), "res", "Node"}, nullptr,
                      [&](const std::string&, bool success) {
                          ended = true;
                          ok = success;
                      });
        engine::testing::FramesUntil([&] { return ended; }, 600);
        return ok;
    }
    std::string Partial() const { return DownZip::TempPathFor(http.url("/file.bin")) + ".temp"; }

    std::shared_ptr<std::string> body;
    engine::testing::TestHttpServer http;
    fs::path root;
    std::atomic<uint64_t> sentFrom{0};
};

void BM_DownloadOneLargeFile(benchmark::State& state) {
    engine::Engine::Reset();
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    Served s(size);
    for (auto _ : state) {
        if (!s.Fetch()) state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    engine::Engine::Reset();
}
BENCHMARK(BM_DownloadOneLargeFile)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 MB of which all but the last `missing` MB are held from an earlier run.
void BM_ResumeHundredMegabytes(benchmark::State& state) {
    engine::Engine::Reset();
    const size_t size = size_t{100} << 20;
    const size_t held = size - (static_cast<size_t>(state.range(0)) << 20);
    Served s(size);
    for (auto _ : state) {
        state.PauseTiming();
        fs::create_directories(fs::path(s.Partial()).parent_path());
        {
            std::ofstream out(s.Partial(), std::ios::binary | std::ios::trunc);
            out.write(s.body->data(), static_cast<std::streamsize>(held));
        }
        state.ResumeTiming();
        if (!s.Fetch()) state.SkipWithError("the resume failed");
        if (s.sentFrom != held) state.SkipWithError("the held bytes were asked for again");
    }
    state.counters["held_MB"] = static_cast<double>(held >> 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (size - held)));
    engine::Engine::Reset();
}
BENCHMARK(BM_ResumeHundredMegabytes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
