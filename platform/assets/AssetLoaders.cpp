#include "platform/assets/AssetLoaders.h"

namespace engine {

AssetType AssetTypeForPath(std::string_view) { return AssetType::Text; }

std::unique_ptr<Object> DecodeAsset(AssetType, std::span<const uint8_t>, std::string, const AssetLookup&,
                                    std::string* error) {
    if (error) *error = "not implemented yet";
    return nullptr;
}

}  // namespace engine
