#include "framework/ui/ClipRect.h"

#include "platform/assets/Material.h"
#include "platform/render/Shader.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Renderer.h"

namespace framework {

engine::RectTransform* ClipRect::FindMask(const engine::GameObject* go, bool allowRectMask) {
    if (!go) return nullptr;
    if (auto* m = go->GetComponentInParent<engine::Mask>(true)) return m->rectTransform();
    if (allowRectMask)
        if (auto* r = go->GetComponentInParent<engine::RectMask2D>(true)) return r->rectTransform();
    return nullptr;
}

void ClipRect::SwitchToVariant(engine::Material* m) {
    if (!m) return;
    const std::string variant = m->shader() + " 2";
    if (engine::Shader::Find(variant)) m->set_shader(variant);
}

void ClipRect::SetWorldRect(engine::Material* m, const engine::RectTransform& mask) {
    if (!m) return;
    const auto c = mask.GetWorldCorners();
    m->SetFloat("_MinX", c[0].x);
    m->SetFloat("_MinY", c[0].y);
    m->SetFloat("_MaxX", c[2].x);
    m->SetFloat("_MaxY", c[2].y);
}

void ClipRect::SetWorldRect(engine::MaterialPropertyBlock& b, const engine::RectTransform& mask) {
    const auto c = mask.GetWorldCorners();
    b.SetFloat("_MinX", c[0].x);
    b.SetFloat("_MinY", c[0].y);
    b.SetFloat("_MaxX", c[2].x);
    b.SetFloat("_MaxY", c[2].y);
}

}  // namespace framework

