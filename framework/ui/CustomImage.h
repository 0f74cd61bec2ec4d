#pragma once
// An image that takes pointer hits only inside the polygon collider on its object (none: no
// hits).
#include "platform/ui/Image.h"
#include "platform/ui/PolygonCollider2D.h"

namespace framework {

class CustomImage : public engine::Image {
    ENGINE_COMPONENT(CustomImage, "CustomImage")
public:
    engine::PolygonCollider2D* Polygon();
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera);
    bool Raycast(const engine::Vector2& screen, const engine::Camera* eventCamera) const override;

private:
    engine::Ref<engine::PolygonCollider2D> _polygon;
};

}  // namespace framework
