#pragma once
// The fishing code's way to its assets: short names become asset paths, loaded synchronously
// from "FishPackage" (templates, fonts, sound banks, byte files) or "BasePackage" (configuration
// texts, the template manifest). The packages come from AssetPackages. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fishing {

class Asset {
public:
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
};

}  // namespace fishing
