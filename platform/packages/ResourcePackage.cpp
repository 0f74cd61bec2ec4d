/*
 * Carries a package from creation to teardown. PackageSystem keeps the packages by name in one
 * process-wide table and hands out plain pointers; a ResourcePackage forwards to its PackageCore,
 * which holds the manifest, the initialisation status and the loaded bundles. The asynchronous
 * calls build an operation or handle around that core, start it in OperationSystem and return it,
 * while the synchronous loads do their work before they return. The system must be initialised
 * before CreatePackage. Teardown runs from DestroyPackage, from the engine reset or from the
 * destructor, and takes effect once.
 */
#include "platform/packages/ResourcePackage.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageCore.h"
#include "platform/storage/AppPackage.h"

namespace engine {

namespace {

// State shared by the static PackageSystem methods. The map owns the packages, so a pointer given
// to a caller lasts only until DestroyPackage or an engine reset.
struct System {
    bool initialized = false;
    std::function<void(const std::string&)> logger;
    std::map<std::string, std::unique_ptr<ResourcePackage>> packages;
};

// Never destroyed: packages outlive every other static that their destruction would reach.
System& Sys() {
    static System& s = *new System;
    return s;
}

// The once_flag lets just the first Initialize register the hook: a reset clears `initialized`, so
// Initialize may later run in full again and would otherwise register a second one.
void EnsureResetHook() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::AddResetHook([] {
            auto& s = Sys();
            // The packages leave the table before they are destroyed, so code that runs during
            // Destroy finds none of them by name and cannot change the map this loop walks. The
            // logger is dropped last, so messages logged on the way still reach it.
            auto packages = std::move(s.packages);
            s.packages.clear();
            for (auto& [n, p] : packages) p->Destroy();
            s.initialized = false;
            s.logger = nullptr;
        });
    });
}

// A synchronous handle: done when it is returned.
template <class H, class... A>
std::shared_ptr<H> SyncHandle(const std::shared_ptr<PackageCore>& core, A&&... args) {
    // LoadNow does the work inside this call, so the caller blocks for the whole load and
    // OperationSystem is not asked to run the handle.
    auto h = std::make_shared<H>(core, std::forward<A>(args)...);
    h->LoadNow();
    return h;
}

// The returned handle may still be loading, so the caller has to await it or check it before using
// the result.
template <class H, class... A>
std::shared_ptr<H> AsyncHandle(const std::shared_ptr<PackageCore>& core, A&&... args) {
    auto h = std::make_shared<H>(core, std::forward<A>(args)...);
    OperationSystem::Start(h);
    return h;
}

}  // namespace

AppPackageQueryServices::AppPackageQueryServices(std::string appPackagePath) : path_(std::move(appPackagePath)) {}
AppPackageQueryServices::~AppPackageQueryServices() = default;

// Tells whether the app package ships a file by looking for its entry: package "MjPackage" and
// file "a.bundle" give "assets/yoo/MjPackage/a.bundle". Both names must pass IsSafeFileName before
// they are joined into a path; a rejected name answers false without opening the app package.
bool AppPackageQueryServices::QueryStreamingAssets(const std::string& packageName, const std::string& fileName) {
    if (!PackageManifest::IsSafeFileName(fileName) || !PackageManifest::IsSafeFileName(packageName)) return false;
    // Opened at the first query that gets this far and kept for later ones. An empty path selects
    // the application's own data path.
    if (!app_) app_ = std::make_unique<AppPackage>(path_.empty() ? Application::dataPath() : path_);
    return app_->Exists("assets/yoo/" + packageName + "/" + fileName);
}

// ---- package

ResourcePackage::ResourcePackage(std::string name) : core_(std::make_shared<PackageCore>(std::move(name))) {}
ResourcePackage::~ResourcePackage() { Destroy(); }

const std::string& ResourcePackage::PackageName() const { return core_->name; }
EOperationStatus ResourcePackage::InitializeStatus() const { return core_->initStatus; }
EPlayMode ResourcePackage::PlayMode() const { return core_->mode(); }

// While an initialisation is running or has succeeded, a further call gets the same operation back
// and its parameters are ignored. Failed is not among the statuses tested, so a call after a
// failure falls through and replaces the operation with a new one.
std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(const std::shared_ptr<InitializeParameters>& parameters) {
    auto& c = *core_;
    if ((c.initStatus == EOperationStatus::Processing || c.initStatus == EOperationStatus::Succeed) && c.initOp) {
        if (c.initStatus == EOperationStatus::Succeed) c.Warn("initialised already; the first initialisation stands");
        return c.initOp;
    }
    auto op = std::make_shared<InitializationOperation>(core_);
    c.initOp = op;
    // Null parameters do not throw: the caller still gets an operation to await, and the Failed
    // status leaves the package open to another attempt.
    if (!parameters) {
        c.initStatus = EOperationStatus::Failed;
        // Done at once, so an awaiting routine goes on.
        OperationSystem::Start(op);
        c.params = nullptr;
        return op;
    }
    // Parameters and status are stored in the core before the start, so whatever runs from Start
    // onwards sees this attempt's values.
    c.params = parameters;
    c.initStatus = EOperationStatus::Processing;
    OperationSystem::Start(op);
    return op;
}

std::shared_ptr<RequestPackageVersionOperation> ResourcePackage::RequestPackageVersionAsync(bool appendTimeTicks, int timeoutSec) {
    auto op = std::make_shared<RequestPackageVersionOperation>(core_, appendTimeTicks, timeoutSec);
    OperationSystem::Start(op);
    return op;
}

std::shared_ptr<UpdatePackageManifestOperation> ResourcePackage::UpdatePackageManifestAsync(const std::string& packageVersion,
                                                                                            bool autoSaveVersion, int timeoutSec) {
    auto op = std::make_shared<UpdatePackageManifestOperation>(core_, packageVersion, autoSaveVersion, timeoutSec);
    OperationSystem::Start(op);
    return op;
}

std::string ResourcePackage::GetPackageVersion() const { return core_->manifest ? core_->manifest->packageVersion : ""; }

// Missing runs now, so the list of files is fixed at this moment; after a manifest update a new
// downloader is needed. Unlike the other operations it is not started here but waits for
// BeginDownload. The null argument means no tag filter.
std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceDownloader(int maxParallel, int retries, int timeoutSec) {
    return std::make_shared<ResourceDownloaderOperation>(core_, core_->Missing(nullptr), maxParallel, retries, timeoutSec);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                                       int maxParallel, int retries, int timeoutSec) {
    return std::make_shared<ResourceDownloaderOperation>(core_, core_->Missing(&tags), maxParallel, retries, timeoutSec);
}

std::shared_ptr<ClearUnusedCacheFilesOperation> ResourcePackage::ClearUnusedCacheFilesAsync() {
    auto op = std::make_shared<ClearUnusedCacheFilesOperation>(core_);
    OperationSystem::Start(op);
    return op;
}

std::vector<AssetInfo> ResourcePackage::GetAssetInfos(const std::string& tag) const {
    // Naming the vector type selects the overload below rather than this one again.
    return GetAssetInfos(std::vector<std::string>{tag});
}

std::vector<AssetInfo> ResourcePackage::GetAssetInfos(const std::vector<std::string>& tags) const {
    std::vector<AssetInfo> out;
    if (!core_->manifest) return out;
    const auto& m = *core_->manifest;
    // The outer loop runs over assets, which keeps manifest order and lists an asset once however
    // many tags match: one tagged "base" and "ui" appears once for the query {"ui", "base"}. An
    // empty query matches nothing.
    for (const auto& a : m.assets) {
        bool match = false;
        for (const auto& t : tags)
            if (std::find(a.tags.begin(), a.tags.end(), t) != a.tags.end()) match = true;
        if (match) out.push_back({a.location, a.tags, m.BundleOf(a).name});
    }
    return out;
}

// Also false while no manifest is active, whatever the location.
bool ResourcePackage::CheckLocationValid(const std::string& location) const {
    return core_->manifest && core_->manifest->FindAsset(location);
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetSync(const std::string& location) { return LoadTyped(location, {}, false); }
std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetAsync(const std::string& location) { return LoadTyped(location, {}, true); }

// Common end of the typed and untyped asset loads; the untyped ones pass an empty type. The handle
// is told which way it is loaded as well, so that flag must agree with the helper chosen.
std::shared_ptr<AssetHandle> ResourcePackage::LoadTyped(const std::string& location, AssetHandle::Typed type, bool async) {
    return async ? AsyncHandle<AssetHandle>(core_, location, true, type) : SyncHandle<AssetHandle>(core_, location, false, type);
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsSync(const std::string& location) {
    return SyncHandle<SubAssetsHandle>(core_, location, false);
}
std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsAsync(const std::string& location) {
    return AsyncHandle<SubAssetsHandle>(core_, location, true);
}
std::shared_ptr<AllAssetsHandle> ResourcePackage::LoadAllAssetsSync(const std::string& location) {
    return SyncHandle<AllAssetsHandle>(core_, location, false);
}
std::shared_ptr<AllAssetsHandle> ResourcePackage::LoadAllAssetsAsync(const std::string& location) {
    return AsyncHandle<AllAssetsHandle>(core_, location, true);
}
std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileSync(const std::string& location) {
    return SyncHandle<RawFileHandle>(core_, location, false);
}
std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileAsync(const std::string& location) {
    return AsyncHandle<RawFileHandle>(core_, location, true);
}
std::shared_ptr<SceneHandle> ResourcePackage::LoadSceneAsync(const std::string& location, LoadSceneMode mode, bool suspendLoad,
                                                             int priority) {
    return AsyncHandle<SceneHandle>(core_, location, mode, suspendLoad, priority);
}

void ResourcePackage::UnloadUnusedAssets() { core_->UnloadUnused(); }
void ResourcePackage::ForceUnloadAllAssets() { core_->UnloadAll(); }
size_t ResourcePackage::LoadedBundleCount() const { return core_->loaded.size(); }

// The flag is set before any work, so a nested call, or the destructor after an explicit Destroy,
// returns at once.
void ResourcePackage::Destroy() {
    if (core_->destroyed) return;
    core_->destroyed = true;
    // Operations end before the bundles are unloaded, so none of them goes on working with bundles
    // that are gone.
    OperationSystem::AbortPackage(core_->name, "The package " + core_->name + " is destroyed");
    core_->UnloadAll();
}

// ---- system

void PackageSystem::Initialize(std::function<void(const std::string&)> logger) {
    EnsureResetHook();
    auto& s = Sys();
    // A later call's logger is dropped along with the call; a new one is accepted only after an
    // engine reset.
    if (s.initialized) return;
    s.initialized = true;
    s.logger = std::move(logger);
}

bool PackageSystem::Initialized() { return Sys().initialized; }

ResourcePackage* PackageSystem::CreatePackage(const std::string& name) {
    auto& s = Sys();
    if (!s.initialized) throw std::logic_error("the resource package system is not initialised");
    if (!PackageManifest::IsSafeFileName(name)) throw std::invalid_argument("\"" + name + "\" cannot name a package");
    if (s.packages.count(name)) throw std::logic_error("the package " + name + " exists already");
    auto& slot = s.packages[name];
    slot = std::make_unique<ResourcePackage>(name);
    return slot.get();
}

ResourcePackage* PackageSystem::TryGetPackage(const std::string& name) {
    auto& s = Sys();
    auto it = s.packages.find(name);
    return it == s.packages.end() ? nullptr : it->second.get();
}

ResourcePackage* PackageSystem::GetPackage(const std::string& name) {
    auto* p = TryGetPackage(name);
    if (!p) throw std::out_of_range("no resource package " + name);
    return p;
}

bool PackageSystem::ContainsPackage(const std::string& name) { return TryGetPackage(name) != nullptr; }

// Invalidates the pointers earlier calls returned for this package, since the object is deleted on
// return.
bool PackageSystem::DestroyPackage(const std::string& name) {
    auto& s = Sys();
    auto it = s.packages.find(name);
    if (it == s.packages.end()) return false;
    // Ownership moves to a local before the entry is erased, which keeps the package alive through
    // Destroy while lookups by its name already fail.
    auto package = std::move(it->second);
    s.packages.erase(it);
    package->Destroy();
    return true;
}

void PackageSystem::SetOperationSystemMaxTimeSlice(int64_t ms) { OperationSystem::SetMaxTimeSlice(ms); }

// A custom logger gets warnings and errors alike, without the error flag; only the engine log
// tells them apart.
void PackageSystem::Log(const std::string& text, bool error) {
    auto& s = Sys();
    if (s.logger) return s.logger(text);
    if (error) Debug::LogError(text);
    else Debug::LogWarning(text);
}

}  // namespace engine
