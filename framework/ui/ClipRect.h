#pragma once
// What the clip components share: the rectangle of the UI mask that contains an object (the
// nearest stencil Mask among its parents, the object included, or with allowRectMask also the
// nearest RectMask2D), handed to materials as "_MinX", "_MinY", "_MaxX", "_MaxY", and the
// switch of a material to its clipping variant (the shader named after its own with " 2").
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {
class Material;
class MaterialPropertyBlock;
}  // namespace engine

namespace framework {

class ClipRect {
public:
    static engine::RectTransform* FindMask(const engine::GameObject* go, bool allowRectMask);
    // The variant when one is registered; otherwise the material keeps its shader.
    static void SwitchToVariant(engine::Material* m);
    // Lower-left and upper-right world corners.
    static void SetWorldRect(engine::Material* m, const engine::RectTransform& mask);
    static void SetWorldRect(engine::MaterialPropertyBlock& b, const engine::RectTransform& mask);
};

}  // namespace framework
