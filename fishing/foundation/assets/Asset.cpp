/*
 * Turns bundle, font, sound and config names into asset paths and loads them synchronously from
 * two packages. One static AssetState carries the bound fish package, the prefab manifest and the
 * kept fonts from call to call. The short-name loaders build a path and pass it to an Ex method,
 * which loads, checks the handle and logs a failure. InitAsset has to run before the fish-package
 * loads, which otherwise see a null package and fail; config texts look up the base package on
 * each call and do not depend on it.
 */
#include "fishing/foundation/assets/Asset.h"

#include <map>
#include <stdexcept>

#include "fishing/foundation/assets/AutoReleaseHandle.h"
#include "fishing/foundation/assets/PrefabManifest.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace fishing {

namespace {

// rfind limited to position 0 can match at the start alone, so the rest of s is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Built on the first State() call, which is also when the reset hook is added, so it is added
// once. Fonts are keyed by full asset path.
struct AssetState {
    AssetPackage* _package = nullptr;  // the fish package once InitAsset ran
    PrefabManifest _prefabManifest;
    std::map<std::string, std::shared_ptr<PackageHandle>> fonts;  // one hold per font, kept
    AssetState() {
        engine::Engine::AddResetHook([] { Asset::Reset(); });
    }
};

AssetState& State() {
    static AssetState state;
    return state;
}

// Loads a text asset of the package; null (and the error line) when it does not load.
std::shared_ptr<PackageHandle> LoadTextHandle(AssetPackage* package, const std::string& assetPath) {
    // An unbound package and a failed load end the same way. An invalid handle is released here,
    // so a non-null result is ready to read.
    auto handle = package ? package->LoadTextSync(assetPath) : nullptr;
    if (!handle || !handle->IsValid()) {
        if (handle) handle->Release();
        engine::Debug::LogError("加载配置资源失败 : " + assetPath);
        return nullptr;
    }
    return handle;
}

// The dot is searched after the last slash, so a dot in a folder name does not count:
// "Fx.v2/Boom.prefab" and "Fx.v2/Boom" both give "Boom".
std::string FileNameWithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// what must not be empty, as an empty match would be found at the same spot forever. With "ui_",
// "ui_shop_ui_big" becomes "shop_big".
std::string RemoveAll(std::string s, const std::string& what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
    return s;
}

}  // namespace

void Asset::InitAsset() {
    State()._package = AssetPackages::Get(Game::FishPackageName);
    // Parse may throw; the package is already bound by then and stays bound.
    State()._prefabManifest.Parse();
}

// Releases the manifest alone; the package binding and the kept fonts last until Reset.
void Asset::ReleaseAsset() { State()._prefabManifest.Release(); }

void Asset::UnloadUnusedAsets() {
    if (State()._package) State()._package->UnloadUnusedAssets();
}

PrefabManifest& Asset::prefabManifest() { return State()._prefabManifest; }

void Asset::Reset() {
    auto& s = State();
    s._package = nullptr;
    s._prefabManifest.Release();
    // Handles in the map are never null, since LoadFntEx stores one after reading a font from it.
    // Font pointers handed out earlier lose their hold here.
    for (auto& [path, handle] : s.fonts) handle->Release();
    s.fonts.clear();
}

engine::GameObject* Asset::LoadPrefab(engine::Transform* parent, const std::string& bundleName,
                                      const std::string& prefabName, bool warning) {
    if (prefabName.empty()) {
        GameLogger::LogWarning("LoadPrefabNew : prefab name is null or empty. Bundle name : " + bundleName);
        return nullptr;
    }
    // The bundle name only picks the route here; the manifest is keyed by prefab name alone. A
    // miss is logged even with warning false, because that flag takes effect in LoadPrefabEx.
    if (StartsWith(bundleName, "fish") || StartsWith(bundleName, "effect")) {
        auto path = GetPrefabManifestAssetPath(prefabName);
        if (!path) {
            GameLogger::LogWarning("Not found mapping fish or effect prefab : " + prefabName);
            return nullptr;
        }
        return LoadPrefabEx(parent, *path, warning);
    }
    return LoadGeneralPrefab(parent, bundleName, prefabName, warning);
}

// The exact wing names come first: "ui_wing" also starts with "ui_" and would otherwise land under
// UIPanel/Prefab/wing/. "ui_shop" with "ShopPanel" gives
// "Assets/GameRes/UIPanel/Prefab/shop/ShopPanel". An empty bundle name throws.
std::string Asset::GeneralPrefabPath(const std::string& bundleName, const std::string& prefabName) {
    if (bundleName == "ui_wing" || bundleName == "wings") return "Assets/GameRes/Wings/Prefab/" + prefabName;
    if (StartsWith(bundleName, "ui_"))
        return "Assets/GameRes/UIPanel/Prefab/" + RemoveAll(bundleName, "ui_") + "/" + prefabName;
    if (bundleName == "cannon") return "Assets/GameRes/Cannon/Prefab/" + prefabName;
    if (StartsWith(bundleName, "Assets/")) return bundleName + "/" + prefabName;
    throw std::invalid_argument("无效的BundleName：" + bundleName);
}

engine::GameObject* Asset::LoadGeneralPrefab(engine::Transform* parent, const std::string& bundleName,
                                             const std::string& prefabName, bool warning) {
    return LoadPrefabEx(parent, GeneralPrefabPath(bundleName, prefabName), warning);
}

engine::GameObject* Asset::LoadEffectFishPrefab(engine::Transform* parent, const std::string& prefabName,
                                                bool warning) {
    auto path = GetPrefabManifestAssetPath(prefabName);
    if (!path) {
        GameLogger::LogWarning("Not found mapping fish or effect prefab : " + prefabName);
        return nullptr;
    }
    return LoadPrefabEx(parent, *path, warning);
}

// Works in a fixed order: load the template, instantiate it, hand the handle to a watch child,
// name the instance, then attach it to the parent. Until the watch child has the handle, each
// failure exit must release it.
engine::GameObject* Asset::LoadPrefabEx(engine::Transform* parent, const std::string& assetPath, bool warning) {
    AssetPackage* package = State()._package;
    // Quiet mode covers an unbound package and an unknown location; a known location that fails to
    // load is still logged below.
    if (!warning && (!package || !package->CheckLocationValid(assetPath))) return nullptr;
    auto handle = package ? package->LoadPrefabSync(assetPath) : nullptr;
    if (!handle || !handle->IsValid()) {
        if (handle) handle->Release();
        engine::Debug::LogError("加载预制体资源失败 : " + assetPath);
        return nullptr;
    }
    engine::GameObject* instance = handle->InstantiateSync();
    if (!instance) {
        // Without an instance there is no watch child to give the handle back, so it is released
        // here.
        handle->Release();
        return nullptr;
    }
    auto* watch = engine::GameObject::Create("HandleWatch");
    watch->transform()->SetParent(instance->transform(), true);
    // From here the component owns the hold. Destroying the HandleWatch child alone would release
    // the template while the instance still lives.
    watch->AddComponent<AutoReleaseHandle>()->Handle = std::move(handle);
    instance->SetName(FileNameWithoutExtension(assetPath));
    // Under the parent with its local placement kept, as the template laid it out.
    if (parent) instance->transform()->SetParent(parent, false);
    return instance;
}

engine::Object* Asset::LoadFnt(const std::string& fontName, const std::string&) {
    return LoadFntEx("Assets/GameRes/UIPanel/Fnt/" + fontName + ".fontsettings");
}

// The map keeps the handle, so later calls with the same path return the font without loading it
// again. A failed load stores nothing, and the next call tries again.
engine::Object* Asset::LoadFntEx(const std::string& assetPath) {
    auto& fonts = State().fonts;
    // An entry whose handle is no longer valid is passed over and replaced by the fresh handle
    // below.
    if (auto it = fonts.find(assetPath); it != fonts.end() && it->second->IsValid())
        return it->second->AssetObject();
    AssetPackage* package = State()._package;
    auto handle = package ? package->LoadFontSync(assetPath) : nullptr;
    // A valid handle without an asset object counts as a failure too.
    engine::Object* font = handle && handle->IsValid() ? handle->AssetObject() : nullptr;
    if (!font) {
        if (handle) handle->Release();
        engine::Debug::LogError("加载字体资源失败 : " + assetPath);
        return nullptr;
    }
    fonts[assetPath] = std::move(handle);
    return font;
}

// "Master_Base" goes to the Audio_Fmod_Base folder and "Master" to Audio_Fmod; the suffix stays in
// the file name.
std::string Asset::GetFmodAssetPath(const std::string& fileName) {
    if (fileName.ends_with("_Base")) return "Assets/GameRes/Audio_Fmod_Base/" + fileName;
    return "Assets/GameRes/Audio_Fmod/" + fileName;
}

std::shared_ptr<PackageHandle> Asset::LoadFmodObject(const std::string& fileName) {
    return LoadFmodObjectEx(GetFmodAssetPath(fileName));
}

// Null while no fish package is bound, otherwise the handle even when it is invalid, so callers
// test for both before use.
std::shared_ptr<PackageHandle> Asset::LoadFmodObjectEx(const std::string& assetPath) {
    AssetPackage* package = State()._package;
    auto handle = package ? package->LoadRawFileSync(assetPath) : nullptr;
    if (!handle || !handle->IsValid()) engine::Debug::LogError("加载FMOD资源失败 : " + assetPath);
    return handle;
}

// With config "Config", "ct_5" gives "Assets/GameRes/Config/ct/ct_5" and "fishes" gives
// "Assets/GameRes/Config/fishes".
std::string Asset::TextAssetPath(const std::string& fileName, const std::string& config) {
    const char* folder = "/tracks/";
    if (fileName == "fishes" || fileName == "path" || fileName == "prefab_atlas" || fileName == "prefab_bundle")
        folder = "/";
    else if (StartsWith(fileName, "ct_"))
        folder = "/ct/";
    else if (StartsWith(fileName, "cj_"))
        folder = "/json/";
    return "Assets/GameRes/" + config + folder + fileName;
}

std::optional<std::string> Asset::LoadText(const std::string& fileName, const std::string& config) {
    return LoadTextEx(TextAssetPath(fileName, config));
}

std::optional<std::string> Asset::LoadTextEx(const std::string& assetPath) {
    auto handle = LoadTextHandle(AssetPackages::Get(Game::BasePackageName), assetPath);
    if (!handle) return std::nullopt;
    // The text is taken before Release, as a handle is no longer valid afterwards. A loaded but
    // empty asset gives an empty string, not nullopt.
    std::string text = handle->GetText();
    handle->Release();
    return text;
}

std::optional<std::vector<uint8_t>> Asset::LoadByte(const std::string& fileName) {
    return LoadByteEx("Assets/GameRes/Config/" + fileName);
}

std::optional<std::vector<uint8_t>> Asset::LoadByteEx(const std::string& assetPath) {
    // Reads from the bound fish package, so before InitAsset this logs the error line and gives
    // nullopt.
    auto handle = LoadTextHandle(State()._package, assetPath);
    if (!handle) return std::nullopt;
    std::vector<uint8_t> bytes = handle->GetBytes();
    handle->Release();
    return bytes;
}

std::optional<std::string> Asset::GetPrefabManifestAssetPath(const std::string& key) {
    std::string path;
    // A miss is not logged here; the prefab loaders log it with the name they looked for.
    if (!State()._prefabManifest.TryGetValue(key, path)) return std::nullopt;
    return path;
}

std::vector<std::string> Asset::GetIncludeNameKeyAssetPaths(const std::string& nameKey) {
    return State()._prefabManifest.GetIncludeNameKeyAssetPaths(nameKey);
}

}  // namespace fishing
