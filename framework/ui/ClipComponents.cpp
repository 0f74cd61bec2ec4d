// The clip components' updates (MeshClip, MeshClipWithBlock, EffectClip, MaskClip).
#include <algorithm>

#include "framework/ui/ClipRect.h"
#include "framework/ui/EffectClip.h"
#include "framework/ui/MaskClip.h"
#include "framework/ui/MeshClip.h"
#include "framework/ui/MeshClipWithBlock.h"
#include "framework/utils/Util.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"

namespace framework {

namespace {
// Adds each material once, switched to its clipping variant.
template <class R>
void Collect(engine::GameObject* go, std::vector<engine::Ref<engine::Material>>& list) {
    for (R* r : go->GetComponentsInChildren<R>(true))
        for (engine::Material* m : r->materials()) {
            if (!m) continue;
            if (std::none_of(list.begin(), list.end(), [m](const auto& x) { return x.get() == m; })) list.emplace_back(m);
            ClipRect::SwitchToVariant(m);
        }
    std::erase_if(list, [](const auto& x) { return !x; });
}
}  // namespace

void MeshClip::UpdateClip() {
    m_rectTrans = ClipRect::FindMask(gameObject(), false);
    engine::RectTransform* mask = m_rectTrans.get();
    if (!mask) return;
    auto* mr = GetComponent<engine::MeshRenderer>();
    engine::Material* m = mr ? mr->material() : nullptr;
    if (!m) return;
    if (m->shader().empty() || m->shader().back() != '2') ClipRect::SwitchToVariant(m);
    ClipRect::SetWorldRect(m, *mask);
}

void MeshClipWithBlock::UpdateClip() {
    m_rectTrans = ClipRect::FindMask(gameObject(), false);
    engine::RectTransform* mask = m_rectTrans.get();
    if (!mask) return;
    auto* mr = GetComponent<engine::MeshRenderer>();
    if (!mr) return;
    mr->GetPropertyBlock(Util::PropertyBlock());
    ClipRect::SetWorldRect(Util::PropertyBlock(), *mask);
    mr->SetPropertyBlock(Util::PropertyBlock());
}

void EffectClip::UpdateClip() {
    m_rectTrans = ClipRect::FindMask(gameObject(), true);
    engine::RectTransform* mask = m_rectTrans.get();
    if (!mask) return;
    Collect<engine::ParticleSystem>(gameObject(), m_materialList);
    for (const auto& m : m_materialList) ClipRect::SetWorldRect(m.get(), *mask);
}

void MaskClip::UpdateClip(engine::Transform* baseNode) {
    m_rectTrans = ClipRect::FindMask(gameObject(), true);
    engine::RectTransform* mask = m_rectTrans.get();
    if (!mask) return;
    Collect<engine::Renderer>(gameObject(), m_materialList);
    for (const auto& m : m_materialList) ClipRect::SetWorldRect(m.get(), *mask);
    UpdateImageClip(baseNode);
}

void MaskClip::UpdateImageClip(engine::Transform* baseNode) {
    m_materialList.clear();
    m_rectTrans = ClipRect::FindMask(gameObject(), true);
    engine::RectTransform* mask = m_rectTrans.get();
    if (!mask || !baseNode) return;
    for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(true))
        if (engine::Material* m = img->material())
            if (std::none_of(m_materialList.begin(), m_materialList.end(), [m](const auto& x) { return x.get() == m; }))
                m_materialList.emplace_back(m);
    const engine::Rect r = mask->rect();
    const engine::Vector3 p = baseNode->InverseTransformPoint(mask->position());
    for (const auto& ref : m_materialList) {
        engine::Material* m = ref.get();
        m->SetFloat("_MinX", p.x + r.x);
        m->SetFloat("_MinY", p.y + r.y);
        m->SetFloat("_MaxX", p.x + r.xMax());
        m->SetFloat("_MaxY", p.y + r.yMax());
    }
}

}  // namespace framework
