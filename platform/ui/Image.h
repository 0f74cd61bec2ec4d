#pragma once
// A graphic that shows a sprite (or a plain colour without one).
#include "platform/assets/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image, "Image")
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    Type type = Type::Simple;
    float fillAmount = 1;
    bool preserveAspect = false;

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* s) { sprite_ = s; }
    // Sizes the rect to the sprite's pixels (nothing without a sprite).
    void SetNativeSize();
    Texture2D* mainTexture() const override { return sprite() ? sprite()->texture() : nullptr; }

protected:
    // The rect (fitted to the sprite's aspect with preserveAspect) addressing the sprite's part
    // of its texture; a Filled image shows the left fillAmount of it.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Sprite> sprite_;
};

}  // namespace engine
