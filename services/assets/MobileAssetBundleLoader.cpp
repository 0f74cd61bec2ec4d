#include "services/assets/MobileAssetBundleLoader.h"

#include <unordered_set>

#include "framework/logging/MJDebug.h"
#include "platform/assets/AssetBundle.h"
#include "platform/storage/AppPackage.h"
#include "services/assets/AssetBundleInfo.h"
#include "services/assets/AssetBundleManager.h"

namespace services {

namespace {

using framework::MJDebug;

// True when `from` already waits, through its dependency loaders, for `target`: waiting for
// it in turn would leave both waiting for ever (a manifest can list a cycle).
bool WaitsFor(const AssetBundleLoader& from, const AssetBundleLoader* target) {
    std::vector<const AssetBundleLoader*> pending{&from};
    std::unordered_set<const AssetBundleLoader*> seen{&from};
    while (!pending.empty()) {
        const AssetBundleLoader* l = pending.back();
        pending.pop_back();
        if (!l->depLoaders) continue;
        for (const auto& d : *l->depLoaders) {
            if (d.get() == target) return true;
            if (d && !d->isComplete() && seen.insert(d.get()).second) pending.push_back(d.get());
        }
    }
    return false;
}

}  // namespace

void MobileAssetBundleLoader::Start() {
    AssetBundleLoader::Start();
    if (_hasError) {
        state = LoadState::State_Error;
        Error();
        return;
    }
    switch (state) {
        case LoadState::State_Complete: Complete(); break;
        case LoadState::State_Error: Error(); break;
        case LoadState::State_None:
            state = LoadState::State_Loading;
            LoadDepends();
            break;
        case LoadState::State_Loading: break;
    }
}

void MobileAssetBundleLoader::LoadDepends() {
    auto keep = shared_from_this();
    const AssetBundleDataReader* reader = bundleManager ? bundleManager->depInfoReader() : nullptr;
    if (!depLoaders) {
        depLoaders.emplace();
        if (reader && bundleData) {
            auto it = reader->bundleNameNeedsChilds.find(bundleData->abName);
            if (it != reader->bundleNameNeedsChilds.end()) {
                for (const auto& name : it->second) {
                    if (name == bundleName) continue;  // a bundle does not wait for itself
                    auto full = reader->abName2fullName.find(name);
                    std::optional<std::string> fullName;
                    if (full != reader->abName2fullName.end()) fullName = full->second;
                    depLoaders->push_back(bundleManager->CreateLoader(name, fullName));
                }
            }
        }
        RefreshPrority();
    }
    _currentLoadingDepCount = 0;
    _startingDeps = true;
    std::weak_ptr<AssetBundleLoader> self = keep;
    for (const auto& d : *depLoaders) {
        if (d->isComplete()) continue;
        if (d->state == LoadState::State_Loading && WaitsFor(*d, this)) continue;
        ++_currentLoadingDepCount;
        d->onComplete.push_back([self](AssetBundleInfo* info) {
            if (auto me = std::static_pointer_cast<MobileAssetBundleLoader>(self.lock())) me->OnDepComplete(info);
        });
        d->Start();
    }
    _startingDeps = false;
    CheckDepComplete();
}

void MobileAssetBundleLoader::OnDepComplete(AssetBundleInfo*) {
    --_currentLoadingDepCount;
    CheckDepComplete();
}

void MobileAssetBundleLoader::CheckDepComplete() {
    // While the dependencies are being started, one that answers at once must not queue us
    // before the others are counted.
    if (_startingDeps || _currentLoadingDepCount > 0) return;
    if (bundleManager) bundleManager->Enqueue(shared_from_this());
}

void MobileAssetBundleLoader::LoadBundle() {
    _assetBundleSourceFile = bundleManager->pathResolver()->GetBundleSourceFile(bundleName);
    if (_assetBundleSourceFile.empty()) {
        _openError = "the bundle name leaves the bundle folders";
        Error();
        return;
    }
    bundleManager->StartCoroutine(LoadFromPackage());
}

engine::Routine MobileAssetBundleLoader::LoadFromPackage() {
    auto keep = shared_from_this();
    if (state == LoadState::State_Error) co_return;
    engine::AssetBundleCreateRequest request;
    if (_assetBundleSourceFile.starts_with("jar:")) {
        auto bytes = engine::AppPackage::ReadUrl(_assetBundleSourceFile);
        if (!bytes || bytes->size() < kBundleOffset || bytes->size() > kMaxPackagedBundleBytes) {
            _openError = bytes ? "not a bundle file of a size we read" : "not in the app package";
            Error();
            co_return;
        }
        request = engine::AssetBundle::LoadFromMemoryAsync(
            std::vector<uint8_t>(bytes->begin() + static_cast<std::ptrdiff_t>(kBundleOffset), bytes->end()));
    } else {
        request = engine::AssetBundle::LoadFromFileAsync(_assetBundleSourceFile, kBundleOffset);
    }
    co_await request;
    _bundle = request.assetBundle();
    if (!_bundle) {
        _openError = request.error().empty() ? "the file holds no bundle" : request.error();
        Error();
        co_return;
    }
    Complete();
}

void MobileAssetBundleLoader::Complete() {
    auto keep = shared_from_this();
    if (!bundleInfo) {
        state = LoadState::State_Complete;
        bundleInfo = bundleManager->CreateBundleInfo(*this, nullptr, _bundle);
        bundleInfo->SetReady(true);
        std::weak_ptr<AssetBundleLoader> self = keep;
        bundleInfo->onUnloaded = [self](AssetBundleInfo* abi) {
            if (auto me = std::static_pointer_cast<MobileAssetBundleLoader>(self.lock())) me->OnBundleUnload(abi);
        };
        if (depLoaders)
            for (const auto& d : *depLoaders) bundleInfo->AddDependency(d->bundleInfo);
        _bundle = nullptr;
    }
    AssetBundleLoader::Complete();
}

void MobileAssetBundleLoader::OnBundleUnload(AssetBundleInfo*) {
    bundleInfo.reset();
    state = LoadState::State_None;
    SetPrority(0);
}

void MobileAssetBundleLoader::Error() {
    auto keep = shared_from_this();
    MJDebug::LogError("Error: {0} ({1})", {engine::Value(_assetBundleSourceFile), engine::Value(_openError)});
    AssetBundleLoader::Error();
    _hasError = true;
    state = LoadState::State_Error;
    bundleInfo.reset();
}

}  // namespace services
