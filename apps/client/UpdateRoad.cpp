// `client update`: brings the hall package up to the content server's version in host mode,
// from the embedded content server (serving the packed sample packages) unless a URL is given.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/client/Roads.h"
#include "apps/devserver/ContentServer.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WebRequest.h"

namespace fs = std::filesystem;

namespace client {

namespace {

constexpr const char* kHallPackage = "MjPackage";

// The sample packages installed beside the program (the build tree has the same layout).
std::string SamplePackagesDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "content/packages";
    return (exe.parent_path().parent_path() / "share/gamehall/content/packages").lexically_normal().string();
}

// Runs frames until the operation is done; false when the wall-clock budget ran out first.
bool Wait(FrameDriver& driver, const engine::PackageOperation& op) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!op.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::WebRequest::WaitForActivity(5);
        driver.Frame();
    }
    return true;
}

// The packed samples, served from a temporary folder for as long as it lives.
class EmbeddedContent {
public:
    bool Start(std::string* error) {
        folder_ = fs::temp_directory_path() / ("gamehall-content-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(folder_, ec);
        std::vector<engine::PackageManifest> built;
        if (!engine::PackageBuilder::BuildAll(SamplePackagesDir(), folder_.string(), &built, error)) return false;
        server_ = std::make_unique<devserver::ContentServer>(folder_.string());
        server_->Start();
        return true;
    }
    ~EmbeddedContent() {
        if (server_) server_->Stop();
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    std::string url() const { return server_->url(); }

private:
    fs::path folder_;
    std::unique_ptr<devserver::ContentServer> server_;
};

int UpdateOn(const RunOptions& options, const std::string& url) {
    FrameDriver driver(options);
    engine::PackageSystem::Initialize();
    auto* package = engine::PackageSystem::TryGetPackage(kHallPackage);
    if (!package) package = engine::PackageSystem::CreatePackage(kHallPackage);

    auto params = std::make_shared<engine::HostPlayModeParameters>();
    params->RemoteServices = std::make_shared<engine::DefaultRemoteServices>(url, url);
    params->BuildinQueryServices = std::make_shared<engine::AppPackageQueryServices>();
    auto init = package->InitializeAsync(params);
    if (!Wait(driver, *init) || init->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: initialisation failed: %s\n", init->Error().c_str());
        return 1;
    }
    const std::string local = package->GetPackageVersion();
    Step(std::string(kHallPackage) + " initialised in host mode, local version " + (local.empty() ? "none" : local));

    auto version = package->RequestPackageVersionAsync(true, 30);
    if (!Wait(driver, *version) || version->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: version request failed: %s\n", version->Error().c_str());
        return 1;
    }
    Step("server version " + version->PackageVersion());
    auto manifest = package->UpdatePackageManifestAsync(version->PackageVersion(), true, 30);
    if (!Wait(driver, *manifest) || manifest->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: manifest update failed: %s\n", manifest->Error().c_str());
        return 1;
    }
    Step("manifest of version " + package->GetPackageVersion() + " active");

    auto downloader = package->CreateResourceDownloader({"base", "lua", "table"}, 10, 3, 60);
    Step("files to download: " + std::to_string(downloader->TotalDownloadCount()) + " (" +
         std::to_string(downloader->TotalDownloadBytes()) + " bytes)");
    downloader->OnDownloadProgressCallback = [](int32_t totalCount, int32_t currentCount, int64_t totalBytes, int64_t currentBytes) {
        Step("download " + std::to_string(currentCount) + "/" + std::to_string(totalCount) + " files, " +
             std::to_string(currentBytes) + "/" + std::to_string(totalBytes) + " bytes");
    };
    downloader->OnDownloadErrorCallback = [](const std::string& file, const std::string& error) {
        std::fprintf(stderr, "client: update: %s failed: %s\n", file.c_str(), error.c_str());
    };
    downloader->BeginDownload();
    if (!Wait(driver, *downloader) || downloader->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: download failed: %s\n", downloader->Error().c_str());
        return 1;
    }
    // Every file of the tags is now cached and matched its digest; a new downloader finds none.
    auto check = package->CreateResourceDownloader({"base", "lua", "table"}, 1, 0, 60);
    if (check->TotalDownloadCount() != 0) {
        std::fprintf(stderr, "client: update: %d files still missing after the download\n", check->TotalDownloadCount());
        return 1;
    }
    auto clear = package->ClearUnusedCacheFilesAsync();
    Wait(driver, *clear);
    Step("cache cleaned: " + std::to_string(clear->RemovedCount()) + " unused files removed");

    auto handle = package->LoadAssetSync<engine::TextAsset>("Assets/Version/version.json");
    if (handle->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: cannot load the version asset: %s\n", handle->Error().c_str());
        return 1;
    }
    Step("package " + std::string(kHallPackage) + " ready and verified at version " + package->GetPackageVersion() +
         "; version asset: " + handle->GetAssetObject<engine::TextAsset>()->text().substr(0, 60));
    handle->Release();
    package->UnloadUnusedAssets();
    return 0;
}

}  // namespace

int RunUpdateRoad(const RunOptions& options, const UpdateOptions& update) {
    engine::Engine::Reset();
    Step("update of " + std::string(kHallPackage) + ", data folder " + engine::Application::persistentDataPath());
    EmbeddedContent embedded;
    std::string url = update.contentUrl;
    if (url.empty()) {
        std::string error;
        if (!embedded.Start(&error)) {
            std::fprintf(stderr, "client: update: cannot pack the sample content: %s\n", error.c_str());
            return 2;
        }
        url = embedded.url();
        Step("embedded content server at " + url + " serving the packed sample packages");
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    int rc = UpdateOn(options, url);
    engine::Engine::Reset();
    return rc;
}

}  // namespace client
