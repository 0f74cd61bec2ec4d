#pragma once
// The fishing code's way to its assets: short names become asset paths, loaded synchronously
// from "FishPackage" (templates, fonts, sound banks, byte files) or "BasePackage" (configuration
// texts, the template manifest). The packages come from AssetPackages; InitAsset binds the fish
// package, which the fish-package loads need. Main thread only.
//
// Template instances carry a child "HandleWatch" whose AutoReleaseHandle gives the template's
// handle back when the instance is destroyed. Fonts stay loaded. Texts and bytes keep nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fishing/foundation/assets/AssetPackage.h"
#include "platform/core/GameObject.h"

namespace fishing {

class PrefabManifest;

class Asset {
public:
    // Binds the fish package, then reads the template manifest (which may throw, see
    // PrefabManifest::Parse).
    static void InitAsset();
    static void ReleaseAsset();
    // Keeps everything (the reload path calls it).
    static void ClearAll() {}
    static void UnloadUnusedAsets();

    // A new instance of a template, or null. Bundle names starting with "fish" or "effect" go
    // through the manifest; others through the path rules of LoadGeneralPrefab. With warning
    // false a path the package does not know gives null without a log.
    static engine::GameObject* LoadPrefab(engine::Transform* parent, const std::string& bundleName,
                                          const std::string& prefabName, bool warning = true);
    // The instance's T, added when it has none; null without an instance.
    template <class T>
    static T* LoadPrefab(engine::Transform* parent, const std::string& bundleName, const std::string& assetName,
                         bool warning = true) {
        engine::GameObject* go = LoadPrefab(parent, bundleName, assetName, warning);
        if (!go) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }
    static engine::GameObject* LoadPrefabEx(engine::Transform* parent, const std::string& assetPath,
                                            bool warning = true);
    // "ui_wing"/"wings" -> "Assets/GameRes/Wings/Prefab/"; "ui_*" -> "Assets/GameRes/UIPanel/Prefab/"
    // + the bundle name without any "ui_" + "/"; "cannon" -> "Assets/GameRes/Cannon/Prefab/";
    // "Assets/..." + "/"; anything else throws "无效的BundleName：" + bundleName.
    static engine::GameObject* LoadGeneralPrefab(engine::Transform* parent, const std::string& bundleName,
                                                 const std::string& prefabName, bool warning = true);
    static std::string GeneralPrefabPath(const std::string& bundleName, const std::string& prefabName);
    static engine::GameObject* LoadEffectFishPrefab(engine::Transform* parent, const std::string& prefabName,
                                                    bool warning = true);

    // "Assets/GameRes/UIPanel/Fnt/" + fontName + ".fontsettings"; bundleName is not used.
    static engine::Object* LoadFnt(const std::string& fontName, const std::string& bundleName = "");
    static engine::Object* LoadFntEx(const std::string& assetPath);

    static std::string GetFmodAssetPath(const std::string& fileName);
    // The raw-file handle of a sound bank, also when the load failed (the caller releases it).
    static std::shared_ptr<PackageHandle> LoadFmodObject(const std::string& fileName);
    static std::shared_ptr<PackageHandle> LoadFmodObjectEx(const std::string& assetPath);

    // Configuration text by the folder rule: "Assets/GameRes/" + config + folder + fileName,
    // where folder is "/" for "fishes", "path", "prefab_atlas" and "prefab_bundle", "/ct/" for
    // names beginning with "ct_", "/json/" for "cj_" and "/tracks/" for any other name.
    static std::optional<std::string> LoadText(const std::string& fileName, const std::string& config);
    static std::string TextAssetPath(const std::string& fileName, const std::string& config);
    // The text of a text asset of the base package; none (and an error line) when not loaded.
    static std::optional<std::string> LoadTextEx(const std::string& assetPath);
    // "Assets/GameRes/Config/" + fileName from the fish package.
    static std::optional<std::vector<uint8_t>> LoadByte(const std::string& fileName);
    static std::optional<std::vector<uint8_t>> LoadByteEx(const std::string& assetPath);

    static std::optional<std::string> GetPrefabManifestAssetPath(const std::string& key);
    static std::vector<std::string> GetIncludeNameKeyAssetPaths(const std::string& nameKey);

    static PrefabManifest& prefabManifest();
    // Unbinds the fish package and drops the manifest and the held fonts (engine reset).
    static void Reset();
};

}  // namespace fishing
