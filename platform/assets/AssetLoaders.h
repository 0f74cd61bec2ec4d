#pragma once
// Decoding of packed payloads into asset objects, shared by bundles and by anything that reads
// assets straight from a folder (the package system's editor simulation).
//
// File extensions map to types for packing (AssetTypeForPath): ".png" Texture, ".wav" and ".ogg"
// AudioClip, ".prefab" Prefab, ".mat" Material, ".spriteatlas" SpriteAtlas, ".sprite" Sprite,
// ".scene" Scene, ".fontsettings" Font; everything else (".json", ".txt", ".lua", ".bytes", ...) Text.
//
// Assets that name other assets (an atlas's textures, a material's textures, a sprite's texture,
// a template's references) find them through the resolver, by asset name.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/BundleFormat.h"
#include "platform/core/Object.h"

namespace engine {

// Finds another asset by name (the same bundle's, usually), as the type of that name when given,
// or null.
using AssetLookup = std::function<Object*(std::string_view name, const char* typeName)>;

AssetType AssetTypeForPath(std::string_view path);

// The decoded asset named `name`, or null with *error. The object's type follows `type`; a
// Scene payload decodes as a TextAsset holding its JSON (SceneAsset::Parse reads it).
std::unique_ptr<Object> DecodeAsset(AssetType type, std::span<const uint8_t> payload, std::string name,
                                    const AssetLookup& lookup, std::string* error = nullptr);

}  // namespace engine
