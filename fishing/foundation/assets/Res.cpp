#include "fishing/foundation/assets/Res.h"

#include <algorithm>
#include <memory>

#include "fishing/foundation/assets/AssetPackage.h"
#include "fishing/foundation/core/Game.h"
#include "platform/core/Engine.h"

namespace fishing {

namespace {

struct Running {
    std::unique_ptr<PackageDownloader> downloader;
    bool over = false;
};

// Downloads live here until they end; ended ones are dropped at the next call, never from
// inside their own callback.
struct ResState {
    std::vector<std::unique_ptr<Running>> running;
    ResState() {
        engine::Engine::AddResetHook([] { Res::Reset(); });
    }
    void Prune() {
        running.erase(std::remove_if(running.begin(), running.end(), [](const auto& r) { return r->over; }),
                      running.end());
    }
};

ResState& State() {
    static ResState state;
    return state;
}

AssetPackage* FishPackage() { return AssetPackages::Get(Game::FishPackageName); }

int64_t Start(std::unique_ptr<PackageDownloader> downloader, Res::ProgressFn OnProgress, Res::FinishFn OnFinish) {
    auto& state = State();
    state.Prune();
    if (downloader->TotalDownloadCount() == 0) {
        if (OnFinish) OnFinish(true);
        return 0;
    }
    auto entry = std::make_unique<Running>();
    Running* raw = entry.get();
    raw->downloader = std::move(downloader);
    raw->downloader->OnDownloadProgressCallback = [OnProgress](int32_t, int32_t, int64_t totalBytes,
                                                               int64_t currentBytes) {
        if (OnProgress && totalBytes > 0)
            OnProgress(static_cast<float>(static_cast<double>(currentBytes) / static_cast<double>(totalBytes)));
    };
    raw->downloader->OnDownloadOverCallback = [raw, OnFinish](bool success) {
        raw->over = true;
        if (OnFinish) OnFinish(success);
    };
    int64_t total = raw->downloader->TotalDownloadBytes();
    state.running.push_back(std::move(entry));
    raw->downloader->BeginDownload();
    return total;
}

}  // namespace

int64_t Res::CheckGroups(const std::vector<std::string>& fileLocations, const std::vector<std::string>& groupTags) {
    return GetDownloadTotalSize(fileLocations, groupTags);
}

int64_t Res::GetDownloadTotalSize(const std::vector<std::string>& fileLocations,
                                  const std::vector<std::string>& fileTags) {
    AssetPackage* package = FishPackage();
    if (!package) return 0;
    int64_t total = 0;
    if (!fileTags.empty())
        total += package->CreateResourceDownloader(fileTags, kQueryMaxParallel, kQueryRetries, kTimeoutSec)
                     ->TotalDownloadBytes();
    if (!fileLocations.empty())
        total += package->CreateBundleDownloader(fileLocations, kQueryMaxParallel, kQueryRetries, kTimeoutSec)
                     ->TotalDownloadBytes();
    return total;
}

int64_t Res::GetNeedDownloadTotalSize(const std::string& packageName) {
    AssetPackage* package = AssetPackages::Get(packageName);
    if (!package) return 0;
    return package->CreatePackageDownloader(kQueryMaxParallel, kQueryRetries, kTimeoutSec)->TotalDownloadBytes();
}

int64_t Res::SyncGroups(ProgressFn OnProgress, FinishFn OnFinish, const std::vector<std::string>& groupTags) {
    AssetPackage* package = FishPackage();
    if (!package) {
        if (OnFinish) OnFinish(false);
        return 0;
    }
    std::vector<std::string> tags = groupTags;
    return Start(package->CreateResourceDownloader(tags, kSyncMaxParallel, kSyncRetries, kTimeoutSec),
                 std::move(OnProgress), std::move(OnFinish));
}

int64_t Res::SyncResources(ProgressFn OnProgress, FinishFn OnFinish, const std::vector<std::string>& groupTags,
                           const std::vector<std::string>& fileLocations) {
    AssetPackage* package = FishPackage();
    if (!package) {
        if (OnFinish) OnFinish(false);
        return 0;
    }
    auto downloader = package->CreateResourceDownloader(groupTags, kSyncMaxParallel, kSyncRetries, kTimeoutSec);
    auto byLocation = package->CreateBundleDownloader(fileLocations, kSyncMaxParallel, kSyncRetries, kTimeoutSec);
    downloader->Combine(*byLocation);
    return Start(std::move(downloader), std::move(OnProgress), std::move(OnFinish));
}

std::string Res::GetTagString(const std::vector<std::string>& tags) {
    std::string joined;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i) joined += '-';
        joined += tags[i];
    }
    return joined;
}

size_t Res::RunningCount() {
    auto& state = State();
    state.Prune();
    return state.running.size();
}

void Res::Reset() { State().running.clear(); }

}  // namespace fishing
