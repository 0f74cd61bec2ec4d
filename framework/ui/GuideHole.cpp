#include "framework/ui/GuideHole.h"

#include <stdexcept>

#include "platform/assets/Material.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace framework::guide {

engine::Material* ImageMaterial(const engine::Component& c) {
    auto* image = c.GetComponent<engine::Image>();
    return image ? image->material() : nullptr;
}

engine::RectTransform* RequireRect(const engine::Canvas* canvas, engine::Transform* tar) {
    if (!canvas) throw std::invalid_argument("Guide needs a canvas");
    auto* rect = dynamic_cast<engine::RectTransform*>(tar);
    if (!rect) throw std::invalid_argument("Guide needs a UI rectangle as its target");
    return rect;
}

engine::Vector2 ScreenToCanvas(const engine::Canvas& canvas, const engine::Vector2& screen) {
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas.rectTransform(), screen,
                                                                          canvas.eventCamera(), &local))
        return {};
    return local;
}

engine::Vector2 WorldToScreen(const engine::Canvas& canvas, const engine::Vector3& world) {
    return engine::RectTransformUtility::WorldToScreenPoint(canvas.eventCamera(), world);
}

Measure MeasureTarget(const engine::Canvas& canvas, const engine::RectTransform& target) {
    Measure m;
    const auto corners = target.GetWorldCorners();
    for (size_t i = 0; i < corners.size(); ++i) {
        m.screenPoints[i] = WorldToScreen(canvas, corners[i]);
        const engine::Vector2 local = ScreenToCanvas(canvas, m.screenPoints[i]);
        m.canvasCorners[i] = {local.x, local.y, 0};
    }
    const engine::Vector3& c0 = m.canvasCorners[0];
    const engine::Vector3& c1 = m.canvasCorners[1];
    const engine::Vector3& c2 = m.canvasCorners[2];
    m.centerX = c0.x + (c2.x - c0.x) * 0.5f;
    m.centerY = c0.y + (c1.y - c0.y) * 0.5f;
    m.width = c2.x - c0.x;
    m.height = c1.y - c0.y;
    return m;
}

void ShowHole(engine::Material* material, const engine::Vector3& center, float width, float height) {
    if (!material) return;
    material->SetVector(kCenter, {center.x, center.y, center.z, 0});
    material->SetFloat(kSliderX, width * 0.5f);
    material->SetFloat(kSliderY, height * 0.5f);
}

}  // namespace framework::guide
