#pragma once
// The record of one loaded hall bundle: the engine bundle, the asset its main object answers,
// an explicit reference count and weak references to the scene objects made from it. A bundle
// that others depend on holds one count per dependant and knows the dependants' names, so an
// unused-bundle pass releases dependants first and their dependencies in a later pass.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "services/assets/AssetBundleDataReader.h"

namespace engine {
class AssetBundle;
class GameObject;
}  // namespace engine

namespace services {

class AssetBundleInfo {
public:
    using OnUnloadedHandler = std::function<void(AssetBundleInfo* abi)>;
    using DepSet = std::unordered_set<std::shared_ptr<AssetBundleInfo>>;
    using NameList = std::vector<std::string>;
    using ReferenceList = std::vector<engine::Ref<engine::Object>>;

    AssetBundleInfo();
    virtual ~AssetBundleInfo();
    AssetBundleInfo(const AssetBundleInfo&) = delete;
    AssetBundleInfo& operator=(const AssetBundleInfo&) = delete;

    // A copy of the main object when it is a template, named as the template's root and
    // retained for; null otherwise.
    virtual engine::GameObject* Instantiate(bool enable = true);
    virtual void Dispose();
    // The asset named ResName(), loaded on first use while ready.
    virtual engine::Object* mainObject();

    const std::string& ResName() const { return resName; }
    void SetResName(std::string name);

    void Retain() { ++refCount; }
    void Release() { --refCount; }
    // Throws std::invalid_argument "Please set the user!" for a null or destroyed owner.
    void Retain(engine::Object* owner);
    void Release(engine::Object* owner);
    int UpdateReference();
    bool isUnused();
    void ResetLifeTime();
    void AddDependency(const std::shared_ptr<AssetBundleInfo>& target);

    bool isReady() const { return _isReady; }
    void SetReady(bool ready) { _isReady = ready; }
    bool isDisposed() const { return _isDispose; }
    const DepSet* dependencies() const { return deps; }
    const NameList* dependants() const { return depChildren; }
    std::string ToString() const;

    engine::Ref<engine::Object> MainObject;
    OnUnloadedHandler onUnloaded;
    engine::Ref<engine::AssetBundle> bundle;
    std::string bundleName;
    std::string resName;
    std::optional<AssetBundleData> data;
    bool cleanType = false;
    float minLifeTime = 5.0f;
    double _readyTime = 0;
    int refCount = 0;

private:
    bool _isReady = false;
    bool _isDispose = false;
    DepSet* deps = nullptr;
    NameList* depChildren = nullptr;
    ReferenceList* references = nullptr;
};

}  // namespace services
