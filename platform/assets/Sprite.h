#pragma once
// A sprite is a rectangle of a texture with a pivot: rect in texture pixels from the bottom-left,
// pivot in rect units (0,0 bottom left, 1,1 top right; 0.5,0.5 the centre). The sprite observes
// its texture (Ref): it is owned by whoever owns the texture (a bundle or an atlas) and tests
// null together with it once that owner unloads.
#include <string>

#include "platform/assets/Texture2D.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace engine {

class Sprite final : public Object {
public:
    static constexpr const char* kTypeName = "Sprite";
    const char* GetTypeName() const override { return kTypeName; }

    Sprite(std::string name, Ref<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f)
        : Object(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit) {}

    // The whole texture, pivot at its centre.
    static std::unique_ptr<Sprite> Create(Texture2D* texture, std::string name = {});

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    // Pivot in rect units.
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
