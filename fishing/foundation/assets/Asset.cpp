#include "fishing/foundation/assets/Asset.h"

#include "fishing/foundation/assets/AssetPackage.h"
#include "platform/core/Debug.h"

namespace fishing {

namespace {
constexpr const char* kFishPackage = "FishPackage";
constexpr const char* kBasePackage = "BasePackage";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Loads a text asset, takes its content and gives the hold back at once.
std::shared_ptr<PackageHandle> LoadTextHandle(const char* packageName, const std::string& assetPath) {
    AssetPackage* package = AssetPackages::Get(packageName);
    auto handle = package ? package->LoadTextSync(assetPath) : nullptr;
    if (!handle || !handle->IsValid()) {
        if (handle) handle->Release();
        engine::Debug::LogError("加载配置资源失败 : " + assetPath);
        return nullptr;
    }
    return handle;
}
}  // namespace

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
    auto handle = LoadTextHandle(kBasePackage, assetPath);
    if (!handle) return std::nullopt;
    std::string text = handle->GetText();
    handle->Release();
    return text;
}

std::optional<std::vector<uint8_t>> Asset::LoadByte(const std::string& fileName) {
    return LoadByteEx("Assets/GameRes/Config/" + fileName);
}

std::optional<std::vector<uint8_t>> Asset::LoadByteEx(const std::string& assetPath) {
    auto handle = LoadTextHandle(kFishPackage, assetPath);
    if (!handle) return std::nullopt;
    std::vector<uint8_t> bytes = handle->GetBytes();
    handle->Release();
    return bytes;
}

}  // namespace fishing
