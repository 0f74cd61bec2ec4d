#include "framework/ui/GuideBase.h"

#include "platform/assets/Material.h"
#include "platform/ui/Canvas.h"

namespace framework {

void GuideBase::Awake() { material = guide::ImageMaterial(*this); }

void GuideBase::OnEnable() {
    if (engine::Material* m = material.get()) {
        m->SetFloat(guide::kSliderX, 0);
        m->SetFloat(guide::kSliderY, 0);
    }
}

engine::Vector2 GuideBase::WorldToCanvasPos(const engine::Canvas* c, const engine::Vector3& world) const {
    if (!c) return {};
    return guide::ScreenToCanvas(*c, guide::WorldToScreen(*c, world));
}

void GuideBase::Guide(engine::Canvas* c, engine::Transform* tar) {
    engine::RectTransform* rect = guide::RequireRect(c, tar);
    canvas = c;
    guide::Place(*this, *this, *c, *rect, nullptr);
}

}  // namespace framework
