#pragma once
// A named set of sprites packed into one or more textures. The atlas owns its sprites; the
// textures belong to the atlas's bundle. Packed in a bundle as JSON (see AssetLoaders.h):
//
//   {"sprites": [{"name": "btn_ok", "texture": "Assets/UI/common.png",
//                 "rect": [x, y, width, height], "pivot": [0.5, 0.5], "pixelsPerUnit": 100}]}
//
// "texture" is the name of a texture asset in the same bundle; "pivot" and "pixelsPerUnit" are
// optional. Sprite names are unique within an atlas.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/Sprite.h"

namespace engine {

class SpriteAtlas final : public Object {
public:
    static constexpr const char* kTypeName = "SpriteAtlas";
    const char* GetTypeName() const override { return kTypeName; }

    explicit SpriteAtlas(std::string name) : Object(std::move(name)) {}
    ~SpriteAtlas() override;

    // Adds a sprite; false (and nothing added) when the atlas already has one of that name.
    bool Add(std::unique_ptr<Sprite> sprite);

    // The sprite of that name, or null.
    Sprite* GetSprite(std::string_view name) const;
    size_t spriteCount() const { return sprites_.size(); }
    // Every sprite, in the order they were added.
    std::vector<Sprite*> GetSprites() const;

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, Sprite*> byName_;
};

}  // namespace engine
