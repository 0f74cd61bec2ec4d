#pragma once
// The loader of one hall bundle, made once per bundle name by the bundle manager and reused for
// every later load of it. Its requests wait on `onComplete`, which is emptied when fired; each
// callback gets the bundle's record (null after an error). Loaders compare by priority (higher
// first), then by creation order. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/assets/AssetBundleDataReader.h"

namespace services {

class AssetBundleInfo;
class AssetBundleManager;

enum class LoadState { State_None = 0, State_Loading = 1, State_Error = 2, State_Complete = 3 };

using LoadAssetCompleteHandler = std::function<void(AssetBundleInfo* info)>;

class AssetBundleLoader : public std::enable_shared_from_this<AssetBundleLoader> {
public:
    AssetBundleLoader();
    virtual ~AssetBundleLoader();

    // Negative when this loader goes first.
    virtual int CompareTo(const AssetBundleLoader& other) const;
    virtual void Start();
    virtual void LoadBundle() {}
    virtual bool isComplete() const { return state == LoadState::State_Error || state == LoadState::State_Complete; }
    virtual void Complete();
    virtual void Error();

    int prority() const { return _prority; }
    // A different value raises the dependency loaders to it.
    void SetPrority(int value);
    // Raises every dependency loader below this priority to it, through the whole graph.
    void RefreshPrority();

    static inline int idCounter = 0;

    std::vector<LoadAssetCompleteHandler> onComplete;
    std::string bundleName;
    std::string resName;
    std::optional<AssetBundleData> bundleData;
    std::shared_ptr<AssetBundleInfo> bundleInfo;
    AssetBundleManager* bundleManager = nullptr;
    LoadState state = LoadState::State_None;
    std::optional<std::vector<std::shared_ptr<AssetBundleLoader>>> depLoaders;
    int id = 0;
    // Set while the loader holds one of the manager's file-open slots.
    bool holdsSlot = false;
    // Set while the loader waits in the manager's request queue.
    bool queued = false;

protected:
    void FireEvent();

private:
    int _prority = 0;
};

}  // namespace services
