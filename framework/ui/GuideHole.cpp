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

void Place(Hole& hole, const engine::Component& overlay, const engine::Canvas& canvas, engine::RectTransform& tar,
           std::array<engine::Vector2, 4>* screenPoints) {
    hole.target = &tar;
    const auto corners = tar.GetWorldCorners();
    for (size_t i = 0; i < corners.size(); ++i) {
        const engine::Vector2 screen = WorldToScreen(canvas, corners[i]);
        if (screenPoints) (*screenPoints)[i] = screen;
        const engine::Vector2 local = ScreenToCanvas(canvas, screen);
        hole.targetCenters[i] = {local.x, local.y, 0};
    }
    const engine::Vector3& c0 = hole.targetCenters[0];
    const engine::Vector3& c1 = hole.targetCenters[1];
    const engine::Vector3& c2 = hole.targetCenters[2];
    hole.center.x = c0.x + (c2.x - c0.x) * 0.5f;
    hole.center.y = c0.y + (c1.y - c0.y) * 0.5f;
    hole.width = c2.x - c0.x;
    hole.height = c1.y - c0.y;
    if (!hole.material) hole.material = ImageMaterial(overlay);
    if (engine::Material* m = hole.material.get()) {
        m->SetVector(kCenter, {hole.center.x, hole.center.y, hole.center.z, 0});
        m->SetFloat(kSliderX, hole.width * 0.5f);
        m->SetFloat(kSliderY, hole.height * 0.5f);
    }
}

}  // namespace framework::guide
