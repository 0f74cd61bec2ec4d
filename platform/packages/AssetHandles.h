#pragma once
// Handles of what a package loaded for its caller. A handle holds its bundle (and the bundles
// that one needs) loaded until Release, or until the handle dies; bundles nobody holds are
// unloaded by UnloadUnusedAssets. A handle is an operation: Status, Error, IsDone and
// `co_await *handle` work as for any other; a synchronous load is done when it returns.
//
// After Release (or ForceUnloadAllAssets, or the package's destruction) a handle answers no
// objects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/SceneManager.h"
#include "platform/packages/PackageOperation.h"

namespace engine {

struct PackageCore;
struct PackageAsset;
class GameObject;
class Object;
class Scene;
class Transform;

class HandleBase : public PackageOperation {
public:
    ~HandleBase() override;
    // Gives the handle's hold on its bundle back. Repeated calls do nothing.
    void Release();
    // Loaded, not released, and its package still holds what it loaded.
    bool IsValid() const;
    const std::string& location() const { return location_; }

protected:
    HandleBase(std::shared_ptr<PackageCore> core, std::string location, bool async);
    // Loads the asset's bundle and takes a hold on it; false with Fail called.
    bool Acquire();
    // The held bundle, or null (released, unloaded, a raw file).
    AssetBundle* HeldBundle() const;
    void OnAbort() override;

    std::weak_ptr<PackageCore> core_;
    std::string location_;
    std::string bundle_;
    uint64_t generation_ = 0;
    bool holding_ = false;
    bool async_;
};

class InstantiateOperation;

class AssetHandle final : public HandleBase {
public:
    // A typed load: the bundle's load of one type (a texture loads as a sprite too).
    struct Typed {
        Object* (*load)(AssetBundle&, std::string_view, std::string*) = nullptr;
        AssetBundleRequest (*loadAsync)(AssetBundle&, std::string_view) = nullptr;
    };
    template <class T>
    static Typed TypedAs() {
        return {[](AssetBundle& b, std::string_view n, std::string* e) -> Object* { return b.LoadAsset<T>(n, e); },
                [](AssetBundle& b, std::string_view n) { return b.LoadAssetAsync<T>(n); }};
    }

    AssetHandle(std::shared_ptr<PackageCore> core, std::string location, bool async, Typed typed);
    // The loaded asset, or null.
    Object* AssetObject() const;
    // The asset seen as a T: the loaded object when it is one, else the bundle's T of the same
    // asset (a sprite of a texture); null when there is none.
    template <class T>
    T* GetAssetObject() const {
        Object* o = AssetObject();
        if (auto* t = dynamic_cast<T*>(o)) return t;
        AssetBundle* b = o ? HeldBundle() : nullptr;
        return b ? b->LoadAsset<T>(location(), nullptr) : nullptr;
    }
    // A new instance of a loaded template (under parent when given), or null when the asset is
    // not a template.
    GameObject* InstantiateSync(Transform* parent = nullptr) const;
    // The same, done in the next frame.
    std::shared_ptr<InstantiateOperation> InstantiateAsync(Transform* parent = nullptr) const;

    // For the package: run the load now (a synchronous load).
    void LoadNow();

private:
    void OnUpdate() override;
    Typed typed_;
    AssetBundleRequest request_;
    Object* asset_ = nullptr;
    int step_ = 0;
};

class InstantiateOperation final : public PackageOperation {
public:
    InstantiateOperation(std::string package, std::weak_ptr<const AssetHandle> handle, Transform* parent);
    GameObject* Result() const { return result_; }

private:
    void OnUpdate() override;
    std::weak_ptr<const AssetHandle> handle_;
    Transform* parent_;
    bool hasParent_;
    GameObject* result_ = nullptr;
};

// The objects one asset holds: the sprites of an atlas, or else the asset itself.
class SubAssetsHandle final : public HandleBase {
public:
    SubAssetsHandle(std::shared_ptr<PackageCore> core, std::string location, bool async);
    std::vector<Object*> AllAssetObjects() const;
    Object* GetSubAssetObject(const std::string& name) const;
    void LoadNow();

private:
    void OnUpdate() override;
    Object* asset_ = nullptr;
};

// Every asset of the bundle that holds the location.
class AllAssetsHandle final : public HandleBase {
public:
    AllAssetsHandle(std::shared_ptr<PackageCore> core, std::string location, bool async);
    std::vector<Object*> AllAssetObjects() const;
    void LoadNow();

private:
    void OnUpdate() override;
    std::vector<Object*> assets_;
};

// A file packed as it is.
class RawFileHandle final : public HandleBase {
public:
    RawFileHandle(std::shared_ptr<PackageCore> core, std::string location, bool async);
    // Its path on disk; "" for a file read from inside the app package.
    std::string GetRawFilePath() const;
    std::vector<uint8_t> GetRawFileData() const;
    std::string GetRawFileText() const;
    void LoadNow();

private:
    void OnUpdate() override;
};

// A scene of the package, loaded through the scene manager. With suspendLoad the scene waits at
// 0.9 until UnSuspend.
class SceneHandle final : public HandleBase {
public:
    SceneHandle(std::shared_ptr<PackageCore> core, std::string location, LoadSceneMode mode, bool suspendLoad,
                int priority);
    // The loaded scene, or null.
    Scene* SceneObject() const;
    const std::string& sceneName() const { return sceneName_; }
    bool UnSuspend();
    int priority() const { return priority_; }

private:
    void OnUpdate() override;
    LoadSceneMode mode_;
    bool suspend_;
    int priority_;
    int step_ = 0;
    std::string sceneName_;
    AsyncOperation load_;
};

}  // namespace engine
