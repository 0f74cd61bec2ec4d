/*
 * Holds the fixed asset paths of the build file and the prefab manifest.
 */
#pragma once

namespace fishing {

struct AssetDefine {
    static constexpr const char* BuildFileAssetPath = "Assets/GameRes/Config/build.bytes";
    static constexpr const char* PrefabManifestAssetPath = "Assets/GameRes/Config/PrefabManifest.bytes";
};

}  // namespace fishing
