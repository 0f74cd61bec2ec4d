/*
 * Prepares the fishing package inside the hall, keeps asking for its version and manifest until
 * both succeed, then hands the caller a status and a downloader. Init creates and initialises the
 * package, CheckVersion stores the callback and starts the retry loop, and SyncAssets runs the
 * downloader that this loop leaves in AutoDownloader. A version check therefore has to succeed
 * before a sync can download anything. The package work runs in coroutines, and results come back
 * through callbacks.
 */
#include "startup/update/MJFsmManager.h"

#include <algorithm>
#include <cmath>

#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/Global.h"
#include "framework/logging/MJDebug.h"
#include "platform/packages/ResourceDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"
#include "startup/update/PackageServices.h"

namespace startup {

using framework::MJDebug;

std::string MJFsmManager::GetHostServerURL() {
    return HostRemoteServices::FishHostFolder(fishing::Global::cdnUrl1, fishing::Global::cdnVer);
}

std::string MJFsmManager::GetHostServerFallbackURL() {
    return HostRemoteServices::FishHostFolder(fishing::Global::cdnUrl2, fishing::Global::cdnVer);
}

double MJFsmManager::RetryDelay(int retry) {
    if (retry < 1) return 0;
    // Retries 1, 2 and 3 wait 1, 2 and 4 s, retry 6 waits 32 s, and from retry 7 on (64 s by
    // doubling) the maximum of 60 s holds. The exponent stops at 16, so a long offline spell
    // cannot make the power grow without bound.
    return std::min(kMaxRetryDelay, kFirstRetryDelay * std::pow(2.0, std::min(retry - 1, 16)));
}

void MJFsmManager::Init() {
    if (!OpenFishDN) return;
    PlayMode = engine::EPlayMode::HostPlayMode;
    StartCoroutine(CreatePackage());
}

void MJFsmManager::CheckVersion(StatusAction action) {
    m_action = std::move(action);
    StartCoroutine(UpdatePackage());
}

void MJFsmManager::SyncAssets(std::function<void(float)> OnProgress, std::function<void(bool)> OnFinish) {
    // Null until UpdatePackage has succeeded once; the caller then gets its answer at once, as a
    // failure.
    if (!AutoDownloader) {
        if (OnFinish) OnFinish(false);
        return;
    }
    AutoDownloader->OnDownloadProgressCallback = [OnProgress](int32_t, int32_t, int64_t total, int64_t current) {
        if (OnProgress && total > 0) OnProgress(static_cast<float>(current) / static_cast<float>(total));
    };
    AutoDownloader->OnDownloadOverCallback = [OnFinish](bool success) {
        if (OnFinish) OnFinish(success);
    };
    AutoDownloader->BeginDownload();
}

engine::Routine MJFsmManager::CreatePackage() {
    engine::PackageSystem::Initialize();
    auto* p = engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName);
    if (!p) p = engine::PackageSystem::CreatePackage(fishing::Game::FishPackageName);
    auto params = PackageParameters(PlayMode, simulateManifestPath, GameDecryptionServices::kHallReadBufferSize,
                                    [this] { return std::pair{GetHostServerURL(), GetHostServerFallbackURL()}; });
    auto op = p->InitializeAsync(params);
    co_await *op;
    if (op->Status() != engine::EOperationStatus::Succeed) MJDebug::LogError("FishPackage init failed: " + op->Error());
    // Runs after a failed initialisation too; the failure itself is just logged.
    if (initRes) initRes();
}

engine::Routine MJFsmManager::UpdatePackage() {
    failures_ = 0;
    for (;;) {
        // Looked up again on each pass, so a package that CreatePackage makes in the meantime is
        // found by the next retry.
        auto* p = engine::PackageSystem::Initialized() ? engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName)
                                                       : nullptr;
        std::string error = "FishPackage does not exist";
        if (p) {
            auto version = p->RequestPackageVersionAsync(true, 30);
            co_await *version;
            if (version->Status() == engine::EOperationStatus::Succeed) {
                auto manifest = p->UpdatePackageManifestAsync(version->PackageVersion(), true, 30);
                co_await *manifest;
                if (manifest->Status() == engine::EOperationStatus::Succeed) {
                    manifest->SavePackageVersion();
                    failures_ = 0;
                    AutoDownloader = p->CreateResourceDownloader({"base", "login", "game"}, 10, 3, 60);
                    const bool hasFiles = AutoDownloader->TotalDownloadCount() > 0;
                    // Missing files give status 0 with their total bytes; a complete package gives
                    // 2 with 0 bytes. The downloader is stored first, so the callback may call
                    // SyncAssets straight away.
                    if (m_action) m_action(hasFiles ? 0 : 2, hasFiles ? AutoDownloader->TotalDownloadBytes() : 0);
                    co_return;
                }
                error = manifest->Error();
            } else {
                error = version->Error();
            }
        }
        // Offline the requests fail at once: the pause keeps that from becoming a request a frame.
        ++failures_;
        MJDebug::LogWarning("FishPackage update failed (" + error + "); again in " +
                            std::to_string(static_cast<int>(RetryDelay(failures_))) + " s");
        co_await engine::WaitForSecondsRealtime{static_cast<float>(RetryDelay(failures_))};
    }
}

}  // namespace startup
