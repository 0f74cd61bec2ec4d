#pragma once
// A graphic that shows a texture, or the part uvRect of it (in texture fractions).
#include "platform/assets/Texture2D.h"
#include "platform/core/Rect.h"
#include "platform/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage, "RawImage")
public:
    Rect uvRect{0, 0, 1, 1};
    Texture2D* texture() const { return texture_.get(); }
    void set_texture(Texture2D* t) { texture_ = t; }
    void SetNativeSize();
    Texture2D* mainTexture() const override { return texture(); }

protected:
    // The rect addressing uvRect of the texture.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture2D> texture_;
};

}  // namespace engine
