// `client update`: brings the hall package up to the content server's version in host mode,
// from the embedded content server (serving the packed sample packages) unless a URL is given.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/client/ChaosHooks.h"
#include "apps/client/Console.h"
#include "apps/client/EmbeddedContent.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "apps/client/WaitProgress.h"
#include "apps/devserver/ContentServer.h"
#include "framework/logging/MJDebug.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourceDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WebRequest.h"

namespace fs = std::filesystem;

namespace client {

namespace {

constexpr const char* kHallPackage = "MjPackage";

// Runs frames until the operation is done, printing progress while it lasts; false when the
// wall-clock budget ran out or a signal asked the road to stop first.
bool Wait(FrameDriver& driver, const engine::PackageOperation& op, const std::string& what, int timeoutSeconds,
          const std::string& timeoutOf = "") {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    WaitProgress progress(what, timeoutSeconds, timeoutOf);
    while (!op.IsDone()) {
        if (Interrupt::Requested() || std::chrono::steady_clock::now() > deadline) return false;
        engine::WebRequest::WaitForActivity(5);
        driver.Frame();
        progress.Tick();
    }
    return true;
}

// One line for a failed step: the operation's error, or the signal that stopped it.
int Failed(const char* step, const engine::PackageOperation& op) {
    if (Interrupt::Requested()) return kExitFailed;
    std::fprintf(stderr, "client: update: %s failed: %s\n", step,
                 Console::Shorten(op.IsDone() ? op.Error() : "no answer within 10 minutes").c_str());
    return kExitFailed;
}

int UpdateOn(const RunOptions& options, const std::string& url) {
    FrameDriver driver(options);
    engine::PackageSystem::Initialize();
    auto* package = engine::PackageSystem::TryGetPackage(kHallPackage);
    if (!package) package = engine::PackageSystem::CreatePackage(kHallPackage);

    auto params = std::make_shared<engine::HostPlayModeParameters>();
    params->RemoteServices = std::make_shared<engine::DefaultRemoteServices>(url, url);
    params->BuildinQueryServices = std::make_shared<engine::AppPackageQueryServices>();
    auto init = package->InitializeAsync(params);
    if (!Wait(driver, *init, "the local package", 600) || init->Status() != engine::EOperationStatus::Succeed)
        return Failed("initialisation", *init);
    const std::string local = package->GetPackageVersion();
    Step(std::string(kHallPackage) + " initialised in host mode, local version " + (local.empty() ? "none" : local));

    constexpr int kRequestTimeout = 30;
    auto version = package->RequestPackageVersionAsync(true, kRequestTimeout);
    if (!Wait(driver, *version, "the version file from " + url, kRequestTimeout) ||
        version->Status() != engine::EOperationStatus::Succeed)
        return Failed("the version request", *version);
    Step("server version " + version->PackageVersion());
    auto manifest = package->UpdatePackageManifestAsync(version->PackageVersion(), true, kRequestTimeout);
    if (!Wait(driver, *manifest, "the manifest of version " + version->PackageVersion(), kRequestTimeout) ||
        manifest->Status() != engine::EOperationStatus::Succeed)
        return Failed("the manifest update", *manifest);
    Step("manifest of version " + package->GetPackageVersion() + " active");

    constexpr int kRetries = 3, kTransferTimeout = 60;
    auto downloader = package->CreateResourceDownloader({"base", "lua", "table"}, 10, kRetries, kTransferTimeout);
    Step("files to download: " + std::to_string(downloader->TotalDownloadCount()) + " (" +
         std::to_string(downloader->TotalDownloadBytes()) + " bytes)");
    downloader->OnDownloadProgressCallback = [](int32_t totalCount, int32_t currentCount, int64_t totalBytes, int64_t currentBytes) {
        Step("download " + std::to_string(currentCount) + "/" + std::to_string(totalCount) + " files, " +
             std::to_string(currentBytes) + "/" + std::to_string(totalBytes) + " bytes");
    };
    // The downloader ends with the failed file's last error: said once, when the road ends.
    std::string failedFile, lastError;
    downloader->OnDownloadErrorCallback = [&](const std::string& file, const std::string& error) {
        failedFile = file;
        lastError = error.starts_with(file + ": ") ? error.substr(file.size() + 2) : error;
    };
    // A stopped road keeps the partial files: the next update resumes them.
    struct Cancel {
        engine::ResourceDownloaderOperation& op;
        ~Cancel() { op.CancelDownload(); }
    } cancel{*downloader};
    downloader->BeginDownload();
    // A server that stalls costs every attempt its whole time-out: the line says so.
    const bool ended = Wait(driver, *downloader, std::to_string(downloader->TotalDownloadCount()) + " files", kTransferTimeout,
                            " per attempt, " + std::to_string(kRetries + 1) + " attempts a file");
    if (Interrupt::Requested()) {
        Step("download stopped; partial files stay for the next update");
        return kExitFailed;
    }
    if (!ended || downloader->Status() != engine::EOperationStatus::Succeed) {
        if (failedFile.empty()) return Failed("the download", *downloader);
        std::fprintf(stderr, "client: update: downloading %s failed after %d attempts: %s\n", failedFile.c_str(), kRetries + 1,
                     Console::Shorten(lastError).c_str());
        return kExitFailed;
    }
    // Every file of the tags is now cached and matched its digest; a new downloader finds none.
    auto check = package->CreateResourceDownloader({"base", "lua", "table"}, 1, 0, 60);
    if (check->TotalDownloadCount() != 0) {
        std::fprintf(stderr, "client: update: %d files still missing after the download\n", check->TotalDownloadCount());
        return kExitFailed;
    }
    auto clear = package->ClearUnusedCacheFilesAsync();
    Wait(driver, *clear, "the cache clean-up", 600);
    Step("cache cleaned: " + std::to_string(clear->RemovedCount()) + " unused files removed");

    auto handle = package->LoadAssetSync<engine::TextAsset>("Assets/Version/version.json");
    if (handle->Status() != engine::EOperationStatus::Succeed) {
        std::fprintf(stderr, "client: update: cannot load the version asset: %s\n", handle->Error().c_str());
        return kExitFailed;
    }
    std::string text = handle->GetAssetObject<engine::TextAsset>()->text().substr(0, 60);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    Step("package " + std::string(kHallPackage) + " ready and verified at version " + package->GetPackageVersion() +
         "; version asset: " + text);
    handle->Release();
    package->UnloadUnusedAssets();
    return kExitDone;
}

}  // namespace

int RunUpdateRoad(const RunOptions& options, const UpdateOptions& update) {
    // The engine is reset on every way out: it closes the settings store and stops the transfers.
    struct EngineScope {
        EngineScope() { engine::Engine::Reset(); }
        ~EngineScope() {
            framework::MJDebug::FlushLog();
            engine::Engine::Reset();
            framework::MJDebug::Destroy();
        }
    } engineScope;
    // Said once, when the download ends.
    const Console::Claim retries(std::string(kHallPackage) + ": download attempt ");
    Step("update of " + std::string(kHallPackage) + ", data folder " + engine::Application::persistentDataPath());
    // A local write error is no network error: no retries, one line.
    RequireWritableDataFolder();
    StartLogger();
    EmbeddedContent embedded;
    ChaosAttachment chaosContent;
    std::string url = update.contentUrl;
    if (url.empty()) {
        std::string error;
        if (!embedded.Start(&error)) throw SetupError("update: cannot pack the sample content: " + error);
        url = embedded.url();
        chaosContent = ChaosHooks::Attach(embedded.server());
        Step("embedded content server at " + url + " serving the packed sample packages");
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    return UpdateOn(options, url);
}

}  // namespace client
