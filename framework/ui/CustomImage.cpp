#include "framework/ui/CustomImage.h"

#include "platform/core/GameObject.h"

namespace framework {

engine::PolygonCollider2D* CustomImage::Polygon() {
    if (!_polygon) _polygon = GetComponent<engine::PolygonCollider2D>();
    return _polygon.get();
}

bool CustomImage::IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera) {
    engine::PolygonCollider2D* poly = Polygon();
    if (!poly) return false;
    engine::Vector3 world;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform(), screenPoint, eventCamera, &world))
        return false;
    return poly->OverlapPoint(world);
}

bool CustomImage::Raycast(const engine::Vector2& screen, const engine::Camera* eventCamera) const {
    if (!Image::Raycast(screen, eventCamera)) return false;
    return const_cast<CustomImage*>(this)->IsRaycastLocationValid(screen, eventCamera);
}

}  // namespace framework
