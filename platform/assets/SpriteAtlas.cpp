/*
 * Keeps sprites in an owning vector, in insertion order, beside a map of raw pointers for lookup
 * by name.
 */
#include "platform/assets/SpriteAtlas.h"

namespace engine {

SpriteAtlas::~SpriteAtlas() = default;

bool SpriteAtlas::Add(std::unique_ptr<Sprite> sprite) {
    if (!sprite) return false;
    // The map decides first, so a duplicate leaves the vector untouched; moving the unique_ptr
    // later keeps this pointer valid.
    auto [it, added] = byName_.try_emplace(sprite->name(), sprite.get());
    if (!added) return false;
    sprites_.push_back(std::move(sprite));
    return true;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    out.reserve(sprites_.size());
    for (auto& s : sprites_) out.push_back(s.get());
    return out;
}

}  // namespace engine
