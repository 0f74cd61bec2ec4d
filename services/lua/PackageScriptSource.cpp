/*
 * Lists the hall package's script assets by tag and reads one as raw bytes held in a string.
 */
#include "services/lua/PackageScriptSource.h"

#include "platform/packages/ResourcePackage.h"
#include "services/assets/MJAsset.h"

namespace services {

std::vector<std::string> PackageScriptSource::AssetPaths(const std::string& tag) {
    std::vector<std::string> out;
    engine::ResourcePackage* package = MJAsset::Package();
    if (!package) return out;
    for (const auto& info : package->GetAssetInfos(tag)) out.push_back(info.AssetPath);
    return out;
}

std::optional<std::string> PackageScriptSource::ReadAsset(const std::string& assetPath) {
    auto bytes = MJAsset::LoadBytes(assetPath);
    // A failed load gives none, which callers can tell from an empty script.
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace services
