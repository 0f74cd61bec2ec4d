#pragma once
// The hall's loader of assets out of the bundles listed in the manifest "dep.all". Start-up reads
// the manifest and the window-path table "UIConfigs.json" (from the bundle "uiconfigs.ab") into
// the window manager's table; afterwards assets are asked for by full asset path. Each request
// becomes the loader of the bundle holding the asset (dependency bundles first); at most
// MAX_REQUEST bundle files are opened at once, higher priority first. Loaded bundles are kept in
// records with reference counts and weak owner references; UnloadUnusedBundle releases the ones
// nobody uses, over repeated passes so that dependencies follow their dependants.
//
// A handler always gets an answer once a load is accepted: the record, or null when the bundle
// could not be loaded or has no asset of the path, whether the bundle was loaded before or not.
// A manifest that cannot be read (fetch error, wrong magic, malformed record) still completes
// start-up, with no index: every load then answers null. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"
#include "services/assets/AssetBundleInfo.h"
#include "services/assets/AssetBundleLoader.h"
#include "services/assets/AssetBundlePathResolver.h"

namespace engine {
class AssetBundle;
}

namespace services {

class AssetBundleDataReader;

struct AssetBundleLoadProgress {
    float percent = 0;
    int total = 0;
    int complete = 0;
    AssetBundleLoader* loader = nullptr;
};

class AssetBundleManager : public framework::MonoSingleton<AssetBundleManager> {
    ENGINE_COMPONENT(AssetBundleManager, "AssetBundleManager")
public:
    using LoadProgressHandler = std::function<void(const AssetBundleLoadProgress& progress)>;
    using Action = std::function<void()>;

    static constexpr const char* version = "0.1.0";
    static constexpr int MAX_REQUEST = 100;
    static constexpr const char* kUIConfigBundle = "uiconfigs.ab";
    static constexpr const char* kUIConfigAsset = "UIConfigs.json";
    // Manifests are read whole; beyond this they are refused.
    static constexpr size_t kMaxManifestBytes = size_t{64} << 20;
    static inline bool enableLog = false;
    static inline bool depLoadOver = false;

    AssetBundleManager();
    ~AssetBundleManager() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    virtual std::shared_ptr<AssetBundleLoader> CreateLoader();

    void Init(Action callback);
    // Reads a manifest held in memory (the bytes of "dep.all").
    void Init(std::string depBytes, Action callback);
    void InitComplete();
    void LoadUIPathConfig();
    void RemoveAll();

    AssetBundleLoader* Load(const std::string& path, LoadAssetCompleteHandler handler);
    AssetBundleLoader* Load(const std::string& path, int prority, LoadAssetCompleteHandler handler);
    void PreLoad(const std::string& path, LoadAssetCompleteHandler handler);
    void ReleaseAssetBundle(const std::string& path);
    AssetBundleInfo* GetBundleInfo(const std::string& path);
    std::optional<std::string> GetBundleName(const std::string& path) const;
    void RemoveBundle(const std::string& key);
    // The release by bundle name that a downloaded replacement asks for.
    void RemoveBundleByName(const std::string& bundleName);
    void CheckUnusedBundle();
    void UnloadUnusedBundle(bool force);
    static std::string ConvertToABName(std::string assetPath);
    bool isCurrentLoading() const { return _isCurrentLoading; }
    void print() const;

    // The window-path table from the text of "UIConfigs.json": (name, path text) in file order;
    // nullopt with *error when it is not one JSON object within the size bound.
    static std::optional<std::vector<std::pair<std::string, std::string>>> ReadUIPathConfig(std::string_view text,
                                                                                            std::string* error);

    // Used by the loaders.
    std::shared_ptr<AssetBundleLoader> CreateLoader(const std::string& abFileName, const std::optional<std::string>& oriName);
    void Enqueue(const std::shared_ptr<AssetBundleLoader>& loader);
    void LoadBundle(AssetBundleLoader& loader);
    std::shared_ptr<AssetBundleInfo> CreateBundleInfo(AssetBundleLoader& loader, std::shared_ptr<AssetBundleInfo> abi,
                                                      engine::AssetBundle* assetBundle);
    void RemoveBundleInfo(AssetBundleInfo* abi);
    void LoadComplete(AssetBundleLoader& loader);
    void LoadError(AssetBundleLoader& loader);

    const AssetBundleDataReader* depInfoReader() const { return _depInfoReader.get(); }
    AssetBundlePathResolver* pathResolver() const { return _pathResolver.get(); }
    const std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>>& loadedBundles() const {
        return _loadedAssetBundle;
    }
    int requestRemain() const { return _requestRemain; }
    size_t queuedCount() const { return _requestQueue.size(); }
    const AssetBundleLoadProgress& progress() const { return _progress; }

    bool isDestroyed = false;
    engine::Ref<engine::AssetBundle> configbundle;
    LoadProgressHandler onProgress;

private:
    engine::Routine LoadDepInfo();
    engine::Routine CheckUnusedBundleRoutine();
    void DropLoaders();

    int _requestRemain = MAX_REQUEST;
    std::vector<std::shared_ptr<AssetBundleLoader>> _requestQueue;
    std::unordered_set<std::shared_ptr<AssetBundleLoader>> _currentLoadQueue;
    std::unordered_set<std::shared_ptr<AssetBundleLoader>> _nonCompleteLoaderSet;
    std::unordered_set<std::shared_ptr<AssetBundleLoader>> _thisTimeLoaderSet;
    std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>> _loadedAssetBundle;
    std::unordered_map<std::string, std::shared_ptr<AssetBundleLoader>> _loaderCache;
    bool _isCurrentLoading = false;
    AssetBundleLoadProgress _progress;
    std::unique_ptr<AssetBundlePathResolver> _pathResolver;
    std::unique_ptr<AssetBundleDataReader> _depInfoReader;
    // A reader that failed is kept until the next start: its routine may still be unwinding.
    std::unique_ptr<AssetBundleDataReader> _retiredReader;
    Action _initCallback;
};

}  // namespace services
