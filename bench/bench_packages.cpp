// Package update from the stand-in content server: 200 files of 64 KiB, from a fresh cache, as
// the client fetches them (version, manifest hash, manifest, then the files through the web
// queue, checked and stored). Its anchor, in the same run, fetches the same 200 files from the
// same server with `curl --parallel` (a process of its own, as a user would run it). Target:
// the update within 1.5x of the anchor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "apps/devserver/ContentServer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WebRequest.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "BenchPackage";
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 64 * 1024;

struct Served {
    fs::path root;
    fs::path served;
    std::unique_ptr<devserver::ContentServer> server;
    std::vector<std::string> files;  // the bundle files of the version

    Served() {
        root = fs::temp_directory_path() / ("bench_packages_" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path src = root / "content" / kName;
        fs::create_directories(src / "Assets/Raw");
        std::ofstream(src / "package.json") << R"({"version": "1.0.0", "load": "plain",
            "groups": [{"name": "raw", "folder": "Assets/Raw", "tags": ["base"], "raw": true}]})";
        std::mt19937 rng(5);
        std::string bytes(kFileBytes, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (auto& c : bytes) c = static_cast<char>(rng());
            std::ofstream(src / "Assets/Raw" / ("f" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
        }
        served = root / "served";
        std::string error;
        auto m = engine::PackageBuilder::BuildPackage(src.string(), served.string(), &error);
        if (!m) throw std::runtime_error(error);
        for (const auto& b : m->bundles) files.push_back(b.name);
        server = std::make_unique<devserver::ContentServer>(served.string());
        server->Start();
    }
    ~Served() {
        server->Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Served& Content() {
    static Served s;
    return s;
}

template <class Op>
bool Run(const Op& op) {
    while (!op.IsDone()) {
        engine::WebRequest::WaitForActivity(5);
        engine::Engine::Tick(1.0f / 60.0f);
    }
    return op.Status() == engine::EOperationStatus::Succeed;
}

void BM_PackageUpdate200Files(benchmark::State& state) {
    auto& content = Content();
    const fs::path data = content.root / "data";
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();  // closes the connections of the last round too
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Application::SetPersistentDataPath(data.string());
        engine::PackageSystem::Initialize();
        auto* p = engine::PackageSystem::CreatePackage(kName);
        auto params = std::make_shared<engine::HostPlayModeParameters>();
        params->RemoteServices = std::make_shared<engine::DefaultRemoteServices>(content.server->url(), content.server->url());
        state.ResumeTiming();
        bool ok = Run(*p->InitializeAsync(params));
        auto v = p->RequestPackageVersionAsync(true, 30);
        ok = ok && Run(*v);
        ok = ok && Run(*p->UpdatePackageManifestAsync(v->PackageVersion(), true, 30));
        auto d = p->CreateResourceDownloader(10, 0, 30);
        d->BeginDownload();
        ok = ok && Run(*d) && d->TotalDownloadCount() == kFiles;
        if (!ok) state.SkipWithError("the update failed");
    }
    engine::Engine::Reset();
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PackageUpdate200Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same files, fetched at once by curl with as many transfers at a time.
void BM_PackageUpdateAnchorCurlParallel(benchmark::State& state) {
    auto& content = Content();
    const fs::path out = content.root / "curl";
    const fs::path config = content.root / "curl.config";
    {
        std::ofstream cfg(config);
        for (const auto& f : content.files)
            cfg << "url = \"" << content.server->url() << "/" << f << "\"\noutput = \"" << (out / f).string() << "\"\n";
    }
    const std::string command = "curl --silent --fail --parallel --parallel-max 10 --config '" + config.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PackageUpdateAnchorCurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
