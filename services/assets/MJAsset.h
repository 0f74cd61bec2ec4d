#pragma once
// The hall's entry to the assets of its resource package (Configs::PackageName()). Loads
// templates, assets, sprites and bytes by location and keeps every load handle it hands out in
// one of two lists: the cache list, released by ClearMemory, and the keep list, released by
// ClearAll. Everything runs on the main thread; completions arrive on it from the package.
//
// A failed load writes its error line and calls no handler; its handle stays recorded until the
// next clean-up. Calls before InitAsset, and calls with an empty location, are ignored (the
// synchronous ones answer null).
//
// InitAsset also installs the hall's assets into the framework's hooks (AtlasAssetsHook,
// WindowAssetsHook, AudioAssetsHook), so the atlas, window and audio managers find them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AssetHandle;
class GameObject;
class Object;
class ResourcePackage;
class Sprite;
}  // namespace engine

namespace services {

class MJAsset {
public:
    using Handle = std::shared_ptr<engine::AssetHandle>;
    using LoadAssetCompleteHandler = std::function<void(engine::GameObject* obj, const Handle& info)>;
    using LoadAssetInfoCompleteHandler = std::function<void(const Handle& info)>;
    using LoadSpriteCompleteHandler = std::function<void(engine::Sprite* sp)>;

    static constexpr size_t kHandleListCapacity = 2000;

    static void InitAsset();
    static bool initialized();
    // The hall package (InitAsset runs first when needed); null when the package does not exist.
    static engine::ResourcePackage* Package();

    static void RecordHandle(const Handle& handle, bool doNotDestroy);

    static void LoadPrefab(const std::string& assetPath, LoadAssetCompleteHandler handler, bool doNotDestroy);
    // failed (optional) runs, with the reason, when the load fails after it was started.
    static void LoadAssetObject(const std::string& location, LoadAssetInfoCompleteHandler handler, bool doNotDestroy,
                                std::function<void(const std::string& reason)> failed = nullptr);
    static void LoadSprite(const std::string& location, LoadSpriteCompleteHandler handler);
    static engine::Object* LoadAssetObject(const std::string& location, bool doNotDestroy);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& assetPath);

    static void ClearMemory();
    static void ClearAll();

    // The clean-up that runs 0.2 s after ClearMemory, beside the engine's: the Lua host installs
    // its garbage collection here.
    static void SetLuaGC(std::function<void()> gc);

    // For tests: the recorded handles.
    static size_t cacheHandleCount();
    static size_t keepHandleCount();
    static void Reset();

private:
    // Starts an asynchronous load, records its handle, and runs onLoaded when it succeeded; a
    // failure writes failLine followed by the location, then runs onFailed when given (also when
    // the load could not start).
    static void LoadRecorded(const std::string& location, bool doNotDestroy, const char* failLine,
                             std::function<void(const Handle&)> onLoaded,
                             std::function<void(const std::string&)> onFailed = nullptr);
};

}  // namespace services
