#pragma once
// A mask shaped by a sprite; it affects the renderers whose sorting order lies between its back
// order (exclusive) and its front order (inclusive) when a custom range is set.
#include "platform/assets/Sprite.h"
#include "platform/ui/Renderer.h"

namespace engine {

class SpriteMask final : public Renderer {
    ENGINE_COMPONENT(SpriteMask, "SpriteMask")
public:
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;
    int frontSortingLayerID = 0;
    int backSortingLayerID = 0;
    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* s) { sprite_ = s; }

private:
    Ref<Sprite> sprite_;
};

}  // namespace engine
