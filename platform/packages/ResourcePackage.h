#pragma once
// A resource package: a named, versioned set of bundles and raw files with their manifest,
// initialised in one of three play modes (PackageServices.h), kept current from content
// servers, and the loads of its assets. Get one from PackageSystem. Main thread only.
//
// Life cycle in host mode:
//   auto* p = PackageSystem::CreatePackage("MjPackage");
//   co_await *p->InitializeAsync(params);            // InitializeStatus() == Succeed
//   auto v = p->RequestPackageVersionAsync();  co_await *v;
//   auto m = p->UpdatePackageManifestAsync(v->PackageVersion());  co_await *m;
//   auto d = p->CreateResourceDownloader({"base"}, 10, 3, 60);  d->BeginDownload();  co_await *d;
//   auto h = p->LoadAssetAsync<TextAsset>("Assets/GameRes/GameData/GameData");  co_await *h;
//   h->Release();  p->UnloadUnusedAssets();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/packages/AssetHandles.h"
#include "platform/packages/PackageOperations.h"
#include "platform/packages/PackageServices.h"
#include "platform/packages/ResourceDownloaderOperation.h"

namespace engine {

struct PackageCore;

// What the manifest says of one asset.
struct AssetInfo {
    std::string AssetPath;
    std::vector<std::string> Tags;
    std::string BundleName;
};

class ResourcePackage {
public:
    explicit ResourcePackage(std::string name);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    const std::string& PackageName() const;

    // None before the first initialisation; Processing, then Succeed or Failed. After a failure
    // InitializeAsync may be called again; after a success it answers the finished operation.
    EOperationStatus InitializeStatus() const;
    std::shared_ptr<InitializationOperation> InitializeAsync(const std::shared_ptr<InitializeParameters>& parameters);
    EPlayMode PlayMode() const;

    std::shared_ptr<RequestPackageVersionOperation> RequestPackageVersionAsync(bool appendTimeTicks = true,
                                                                               int timeoutSec = 60);
    std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(const std::string& packageVersion,
                                                                               bool autoSaveVersion = true,
                                                                               int timeoutSec = 60);
    // The active manifest's version; "" when there is none.
    std::string GetPackageVersion() const;

    // Downloaders of the active manifest's files that the cache lacks: all of them, or those
    // carrying any of the tags. Files the app package ships are not downloaded.
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(int maxParallel, int retries, int timeoutSec);
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                          int maxParallel, int retries, int timeoutSec);
    std::shared_ptr<ClearUnusedCacheFilesOperation> ClearUnusedCacheFilesAsync();

    // The assets carrying the tag, in manifest order.
    std::vector<AssetInfo> GetAssetInfos(const std::string& tag) const;
    std::vector<AssetInfo> GetAssetInfos(const std::vector<std::string>& tags) const;
    bool CheckLocationValid(const std::string& location) const;

    std::shared_ptr<AssetHandle> LoadAssetSync(const std::string& location);
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location);
    // Typed loads fail when the asset is of another type (a texture loads as a sprite too).
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetSync(const std::string& location) {
        return LoadTyped(location, AssetHandle::TypedAs<T>(), false);
    }
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location) {
        return LoadTyped(location, AssetHandle::TypedAs<T>(), true);
    }
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(const std::string& location);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(const std::string& location);
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsSync(const std::string& location);
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsAsync(const std::string& location);
    std::shared_ptr<RawFileHandle> LoadRawFileSync(const std::string& location);
    std::shared_ptr<RawFileHandle> LoadRawFileAsync(const std::string& location);
    std::shared_ptr<SceneHandle> LoadSceneAsync(const std::string& location, LoadSceneMode mode = LoadSceneMode::Single,
                                                bool suspendLoad = false, int priority = 100);

    // Unloads the bundles no handle holds.
    void UnloadUnusedAssets();
    // Unloads every bundle with its objects; every handle of the package stops answering.
    void ForceUnloadAllAssets();
    // Loaded bundles and raw files.
    size_t LoadedBundleCount() const;

    // For PackageSystem::DestroyPackage: ends the operations, unloads everything.
    void Destroy();

private:
    std::shared_ptr<AssetHandle> LoadTyped(const std::string& location, AssetHandle::Typed typed, bool async);
    std::shared_ptr<PackageCore> core_;
};

// The resource package system: packages by name and the operation time slice.
class PackageSystem {
public:
    // Makes the system ready; later calls do nothing. The logger, when given, receives the
    // system's warnings and errors instead of the engine log.
    static void Initialize(std::function<void(const std::string&)> logger = nullptr);
    static bool Initialized();

    // A new package; throws when the system is not initialised or the name is taken or not a
    // file name.
    static ResourcePackage* CreatePackage(const std::string& name);
    static ResourcePackage* TryGetPackage(const std::string& name);
    // Throws when there is no such package.
    static ResourcePackage* GetPackage(const std::string& name);
    static bool ContainsPackage(const std::string& name);
    // Ends the package's operations, releases its assets and forgets it. False when absent.
    static bool DestroyPackage(const std::string& name);

    // Milliseconds of package work per frame; the largest 64-bit value means no limit.
    static void SetOperationSystemMaxTimeSlice(int64_t ms);

    static void Log(const std::string& text, bool error);
};

}  // namespace engine
