/*
 * Loads assets from the current resource package and keeps their handles so that they can be
 * released in bulk. Initialisation also installs the hooks through which the atlas, window and
 * audio code of the framework load, so those requests end up in the same two handle lists.
 * Asynchronous loads share one path that starts the load, records the handle and reports the
 * outcome; synchronous loads return their result directly. Clearing releases the recorded handles
 * first, then unloads what is unused, and finishes with a delayed clean-up. Apart from the package
 * lookup, which initialises on demand, loads are refused until initialisation has run.
 */
#include "services/assets/MJAsset.h"

#include <filesystem>
#include <mutex>

#include "framework/hooks/AtlasAssetsHook.h"
#include "framework/hooks/AudioAssetsHook.h"
#include "framework/hooks/WindowAssetsHook.h"
#include "framework/timers/WaitTimeManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/packages/ResourcePackage.h"
#include "services/config/Configs.h"
#include "platform/core/Guard.h"

namespace services {

namespace {

// One state shared by all the static methods. Each recorded load adds an entry of its own, so
// loading an asset twice leaves two entries to release.
struct State {
    bool initialized = false;
    engine::ResourcePackage* package = nullptr;
    // Released by every ClearMemory.
    std::vector<MJAsset::Handle> cacheHandles;
    // Outlives ClearMemory; released by ClearAll.
    std::vector<MJAsset::Handle> dontDestroyHandles;
    std::function<void()> luaGC;
    State() {
        cacheHandles.reserve(MJAsset::kHandleListCapacity);
        dontDestroyHandles.reserve(MJAsset::kHandleListCapacity);
    }
};

// Never destroyed: its handles must not be released after the packages' statics are gone.
State& S() {
    static State& s = *new State;
    static std::once_flag once;
    // The state outlives an engine reset, so the hook empties it instead; call_once keeps repeated
    // calls of S() from adding the hook again.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { MJAsset::Reset(); }); });
    return s;
}

// The package by name each time: it may have been destroyed and made again since InitAsset.
engine::ResourcePackage* CurrentPackage() {
    auto& s = S();
    s.package = engine::PackageSystem::TryGetPackage(Configs::PackageName());
    return s.package;
}

// The list is emptied before the first Release, so a handle recorded during the releases lands in
// the fresh list and not in the one being walked. The move takes the capacity along, hence the new
// reserve.
void ReleaseAll(std::vector<MJAsset::Handle>& list) {
    auto handles = std::move(list);
    list.clear();
    list.reserve(MJAsset::kHandleListCapacity);
    for (auto& h : handles)
        if (h) h->Release();
}

MJAsset::Handle StartAsync(const std::string& location) {
    auto* p = CurrentPackage();
    // A missing package is logged and answered with null; callers must test the handle before
    // using it.
    GUARD_OR_RETURN(engine::Debug::LogError, p, "MJAsset", "there is no package " + Configs::PackageName(), nullptr);
    return p->LoadAssetAsync(location);
}

MJAsset::Handle LoadSync(const std::string& location) {
    auto* p = CurrentPackage();
    GUARD_OR_RETURN(engine::Debug::LogError, p, "MJAsset", "there is no package " + Configs::PackageName(), nullptr);
    return p->LoadAssetSync(location);
}

}  // namespace

void MJAsset::InitAsset() {
    auto& s = S();
    // Set before the hooks go in, because the loads behind them refuse to work without it.
    s.initialized = true;
    CurrentPackage();
    framework::AtlasAssetsHook::Assets hook;
    hook.pathsByTag = [](const std::string& tag) {
        std::vector<std::string> out;
        if (auto* p = Package())
            for (auto& info : p->GetAssetInfos(tag)) out.push_back(std::move(info.AssetPath));
        return out;
    };
    hook.loadAsync = [](const std::string& path, bool keep, std::function<void(engine::Object*)> onLoaded,
                        std::function<void(const std::string&)> onFailed) {
        LoadAssetObject(
            path, [onLoaded = std::move(onLoaded)](const Handle& h) { onLoaded(h->AssetObject()); }, keep,
            std::move(onFailed));
    };
    hook.loadSync = [](const std::string& path, bool keep) { return LoadAssetObject(path, keep); };
    framework::AtlasAssetsHook::Install(std::move(hook));

    framework::WindowAssetsHook::Assets windows;
    windows.loadPrefabAsync = [](const std::string& path, framework::WindowAssetsHook::PrefabLoaded onLoaded) {
        LoadPrefab(
            path,
            [path, onLoaded = std::move(onLoaded)](engine::GameObject* instance, const Handle& handle) {
                // An asset that is not a template makes no instance: for the window manager that
                // is a failed load, not a window to place.
                if (!instance) {
                    engine::Debug::LogError("加载预制体资源失败 : " + path);
                    return;
                }
                if (onLoaded) onLoaded(instance, handle);
            },
            false);
    };
    windows.loadText = [](const std::string& path) -> std::optional<std::string> {
        engine::Object* asset = LoadAssetObject(path, false);  // a failed load is logged there
        // Casting null gives null, so both a failed load and an asset of another type end here;
        // only the second still needs a log line.
        auto* text = dynamic_cast<engine::TextAsset*>(asset);
        if (!text) {
            if (asset) engine::Debug::LogError("MJAsset: " + path + " is not a text asset");
            return std::nullopt;
        }
        return text->text();
    };
    framework::WindowAssetsHook::Install(std::move(windows));

    // The audio managers must hear of a failure too: a source held for a pending clip is freed
    // only when its load ends.
    framework::AudioAssetsHook::Assets audio;
    audio.loadAsync = [](const std::string& path, framework::AudioAssetsHook::Loaded onDone) {
        // The success and failure callbacks both need the one handler, so they share it through a
        // pointer. Only one of them runs for a load, and null stands for failure.
        auto done = std::make_shared<framework::AudioAssetsHook::Loaded>(std::move(onDone));
        LoadRecorded(
            path, false, "加载资源失败 : ", [done](const Handle& h) { if (*done) (*done)(h->AssetObject()); },
            [done](const std::string&) { if (*done) (*done)(nullptr); });
    };
    framework::AudioAssetsHook::Install(std::move(audio));
}

bool MJAsset::initialized() { return S().initialized; }

engine::ResourcePackage* MJAsset::Package() {
    if (!S().initialized) InitAsset();
    return CurrentPackage();
}

// The list's reference keeps a pending load's handle alive after the starting method has returned,
// since the completion callback holds it only weakly.
void MJAsset::RecordHandle(const Handle& handle, bool doNotDestroy) {
    auto& s = S();
    if (!s.initialized || !handle) return;
    (doNotDestroy ? s.dontDestroyHandles : s.cacheHandles).push_back(handle);
}

void MJAsset::LoadPrefab(const std::string& assetPath, LoadAssetCompleteHandler handler, bool doNotDestroy) {
    LoadRecorded(assetPath, doNotDestroy, "加载预制体资源失败 : ", [assetPath, handler = std::move(handler)](const Handle& h) {
        engine::GameObject* copy = nullptr;
        // The handler also runs for an asset that is no prefab, with a null copy beside the valid
        // handle, so it must test the copy.
        if (dynamic_cast<engine::Prefab*>(h->AssetObject())) {
            copy = h->InstantiateSync();
            // Named after the file without folder or extension: "Assets/UI/Shop.prefab" gives
            // "Shop".
            if (copy) copy->SetName(std::filesystem::path(assetPath).stem().string());
        }
        if (handler) handler(copy, h);
    });
}

void MJAsset::LoadAssetObject(const std::string& location, LoadAssetInfoCompleteHandler handler, bool doNotDestroy,
                              std::function<void(const std::string& reason)> failed) {
    LoadRecorded(
        location, doNotDestroy, "加载资源失败 : ",
        [handler = std::move(handler)](const Handle& h) {
            if (handler) handler(h);
        },
        std::move(failed));
}

void MJAsset::LoadSprite(const std::string& location, LoadSpriteCompleteHandler handler) {
    LoadRecorded(location, false, "加载Sprite资源失败 : ", [handler = std::move(handler)](const Handle& h) {
        if (handler) handler(h->GetAssetObject<engine::Sprite>());
    });
}

// The common path of the asynchronous loads. onLoaded is called untested, so it must not be empty,
// while onFailed may be. failLine is kept as a bare pointer until the load ends, so it must
// outlive the call, as the string literals passed here do.
void MJAsset::LoadRecorded(const std::string& location, bool doNotDestroy, const char* failLine,
                           std::function<void(const Handle&)> onLoaded,
                           std::function<void(const std::string&)> onFailed) {
    if (!S().initialized || location.empty()) {
        // Refused at once: a caller that waits for the outcome hears of it.
        if (onFailed) onFailed(location.empty() ? "no asset path" : "the hall's assets are not initialised");
        return;
    }
    auto handle = StartAsync(location);
    if (!handle) {
        if (onFailed) onFailed("there is no package " + Configs::PackageName());
        return;
    }
    // Recorded before the callback is attached, so the handle is already held if the load ends
    // quickly.
    RecordHandle(handle, doNotDestroy);
    // A strong reference in the callback would let the handle keep itself alive through its own
    // completion list.
    std::weak_ptr<engine::AssetHandle> weak = handle;
    handle->Completed([weak, location, failLine, onLoaded = std::move(onLoaded),
                       onFailed = std::move(onFailed)](engine::PackageOperation& op) {
        auto h = weak.lock();
        // A handle that has gone by now is reported as a failed load, even if the operation itself
        // succeeded.
        if (op.Status() != engine::EOperationStatus::Succeed || !h) {
            engine::Debug::LogError(failLine + location);
            if (onFailed) onFailed(failLine + location);
            return;
        }
        onLoaded(h);
    });
}

engine::Object* MJAsset::LoadAssetObject(const std::string& location, bool doNotDestroy) {
    if (!S().initialized || location.empty()) return nullptr;
    auto handle = LoadSync(location);
    if (!handle) return nullptr;
    // Recorded before the status is checked, so a failed load's handle is also released by the
    // next clearing of its list.
    RecordHandle(handle, doNotDestroy);
    if (handle->Status() != engine::EOperationStatus::Succeed) {
        engine::Debug::LogError("加载资源失败 : " + location);
        return nullptr;
    }
    return handle->AssetObject();
}

// Hands out a copy and leaves nothing recorded: the handle is released here on success and on
// failure alike.
std::optional<std::vector<uint8_t>> MJAsset::LoadBytes(const std::string& assetPath) {
    if (!S().initialized || assetPath.empty()) return std::nullopt;
    auto handle = LoadSync(assetPath);
    auto* text = handle ? handle->GetAssetObject<engine::TextAsset>() : nullptr;
    if (!text) {
        if (handle) handle->Release();
        engine::Debug::LogError("加载资源失败 : " + assetPath);
        return std::nullopt;
    }
    auto bytes = text->bytes();
    // The copy must be made before the release, after which the asset's own bytes may be unloaded.
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    handle->Release();
    return out;
}

void MJAsset::ClearMemory() {
    auto& s = S();
    if (!s.initialized) return;
    // Released before the unload, because assets still held by these handles would count as used.
    ReleaseAll(s.cacheHandles);
    if (auto* p = CurrentPackage()) p->UnloadUnusedAssets();
    // The second stage runs 0.2 seconds later and looks luaGC up only then, so a collector
    // replaced or removed in the meantime is respected.
    framework::WaitTimeManager::WaitTime(0.2f, [] {
        engine::AssetBundle::DestroyDetachedAssets();
        if (auto& gc = S().luaGC) gc();
    });
}

void MJAsset::ClearAll() {
    auto& s = S();
    if (!s.initialized) return;
    // The kept handles go first so that the single unload inside ClearMemory covers both lists.
    ReleaseAll(s.dontDestroyHandles);
    ClearMemory();
}

void MJAsset::SetLuaGC(std::function<void()> gc) { S().luaGC = std::move(gc); }

size_t MJAsset::cacheHandleCount() { return S().cacheHandles.size(); }
size_t MJAsset::keepHandleCount() { return S().dontDestroyHandles.size(); }

// Drops the references without calling Release on the handles, unlike the clearing methods.
// Afterwards loads are refused until InitAsset runs again, directly or through Package, and the
// collector has to be set anew.
void MJAsset::Reset() {
    auto& s = S();
    s.initialized = false;
    s.package = nullptr;
    s.cacheHandles.clear();
    s.dontDestroyHandles.clear();
    s.luaGC = nullptr;
}

}  // namespace services
