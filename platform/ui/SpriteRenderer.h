#pragma once
// A sprite drawn in the scene at its object's transform.
#include "platform/assets/Sprite.h"
#include "platform/core/Color.h"
#include "platform/ui/Renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer, "SpriteRenderer")
public:
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* s) { sprite_ = s; }

private:
    Ref<Sprite> sprite_;
};

}  // namespace engine
